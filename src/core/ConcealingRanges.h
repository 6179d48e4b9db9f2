#pragma once
// The characters a shown name writes out, as ranges of code points in ascending order: controls,
// format characters, line and paragraph separators, the characters that draw nothing and the
// no-break spaces. Generated from the Unicode data by tools/make_concealing_table.py.

#include <span>

namespace dorvane {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

std::span<const CodePointRange> ConcealingRanges();

}  // namespace dorvane
