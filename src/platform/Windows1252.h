#pragma once
// The code page of the program's byte strings. Windows convert between their Unicode text and
// these bytes here, at the boundary; a character without a byte is never replaced silently.

#include <optional>
#include <string>
#include <string_view>

namespace dorvane {

// The Unicode code point of a byte. The five bytes the code page leaves undefined map to the C1
// control of the same value, so every byte string survives a round trip.
char32_t Windows1252ToUnicode(unsigned char byte);
// The byte of a code point, or nothing when the code page has none.
std::optional<unsigned char> UnicodeToWindows1252(char32_t codePoint);

// UTF-8 text to bytes; fails on invalid UTF-8 and on a character without a byte.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);

}  // namespace dorvane
