/*
 * Converts between Windows-1252 bytes and Unicode: bytes outside 0x80-0x9F are their own code
 * points, that range goes through the table, and whole strings are converted one character at a
 * time through UTF-8 decoding or encoding.
 */
#include "platform/Windows1252.h"

#include <array>

#include "platform/Utf8.h"

namespace dorvane {

namespace {

// Windows-1252 bytes 0x80-0x9F. The five bytes the code page leaves undefined stand for the C1
// control of the same number, so every byte has a character and back.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// At most three bytes are written; every code point that Windows1252ToUnicode returns is below
// U+10000, the highest being 0x2122.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t Windows1252ToUnicode(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

std::optional<unsigned char> UnicodeToWindows1252(char32_t c) {
    // Code points 0x80-0x9F fall through to the table: U+20AC finds index 0 and gives byte 0x80,
    // while U+0080 is not in the table and gives nothing.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t k = 0; k < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(utf8.substr(k), c);
        // Invalid UTF-8 and an unmappable character both give nothing, never a partial string.
        if (length == 0) return std::nullopt;
        const auto byte = UnicodeToWindows1252(c);
        if (!byte) return std::nullopt;
        bytes += static_cast<char>(*byte);
        k += length;
    }
    return bytes;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string utf8;
    // Only an estimate: ASCII takes one byte, other characters take two or three, and 0x80 becomes
    // E2 82 AC.
    utf8.reserve(bytes.size() + bytes.size() / 2);
    for (const char byte : bytes) AppendUtf8(utf8, Windows1252ToUnicode(static_cast<unsigned char>(byte)));
    return utf8;
}

}  // namespace dorvane
