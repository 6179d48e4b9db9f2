/*
 * Converts single bytes to and from Unicode under Windows-1252, where only bytes 0x80 to 0x9F
 * differ from the byte's own code point and come from a 32-entry table.
 */
#include "core/Windows1252.h"

#include <array>

namespace dorvane {

namespace {

// Bytes 0x80-0x9F; everything else is the same code point as the byte.
constexpr std::array<char32_t, 32> HighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t Windows1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return HighControls[byte - 0x80];
    return byte;
}

std::optional<unsigned char> UnicodeToWindows1252(char32_t codePoint) {
    // These ranges map straight to the byte; any other code point is searched in the table, where
    // its index plus 0x80 is the byte, and one found nowhere gives nullopt.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    for (unsigned i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace dorvane
