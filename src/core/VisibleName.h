#pragma once
// A name as the windows show it, so that a question about a file can only be read as that file:
// characters that break a line, hide, or turn the text around (controls, bidirectional overrides,
// zero-width and other invisible characters) are written out as "<U+XXXX>". Everything else stays
// as the file system's bytes, a name that is not UTF-8 included.

#include <string>
#include <string_view>

namespace dorvane {

// Whether the character would hide or disguise what a name says.
bool IsConcealingCharacter(char32_t c);

// How such a character is written out: "<U+202E>".
std::string VisibleCodePoint(char32_t c);

// The name with every concealing character written out.
std::string VisibleName(std::string_view name);

}  // namespace dorvane
