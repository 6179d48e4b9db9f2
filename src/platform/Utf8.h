#pragma once
// Reading UTF-8 as the Unicode standard has it (table 3-7: no overlong forms, no surrogates,
// nothing past U+10FFFF). File names are bytes that are mostly UTF-8; every layer that decides
// whether bytes are UTF-8 asks here, so that all of them give the same answer.

#include <cstddef>
#include <string_view>

namespace dorvane {

// The length of the well-formed sequence that starts bytes, with its character in c; 0 when the
// bytes are empty or start with none (c is then undefined).
std::size_t DecodeUtf8(std::string_view bytes, char32_t& c);

// Whether the bytes are UTF-8 throughout.
bool IsWellFormedUtf8(std::string_view bytes);

}  // namespace dorvane
