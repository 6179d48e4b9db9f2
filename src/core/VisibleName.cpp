#include "core/VisibleName.h"

#include <array>
#include <cstdio>
#include <utility>

namespace dorvane {

namespace {

// Ranges of characters that draw nothing, move the text, or join or break it.
constexpr std::array<std::pair<char32_t, char32_t>, 19> ConcealingRanges{{
    {0x0000, 0x001F},    // C0 controls, the line feed included
    {0x007F, 0x009F},    // DEL and the C1 controls
    {0x00AD, 0x00AD},    // soft hyphen
    {0x034F, 0x034F},    // combining grapheme joiner
    {0x061C, 0x061C},    // Arabic letter mark
    {0x115F, 0x1160},    // Hangul fillers
    {0x17B4, 0x17B5},    // Khmer invisible vowels
    {0x180B, 0x180F},    // Mongolian selectors and vowel separator
    {0x200B, 0x200F},    // zero-width space, joiners, direction marks
    {0x2028, 0x202E},    // line and paragraph separators, embeddings and overrides
    {0x2060, 0x206F},    // word joiner, invisible operators, isolates
    {0x3164, 0x3164},    // Hangul filler
    {0xFE00, 0xFE0F},    // variation selectors
    {0xFEFF, 0xFEFF},    // zero-width no-break space
    {0xFFA0, 0xFFA0},    // halfwidth Hangul filler
    {0xFFF9, 0xFFFB},    // interlinear annotation
    {0x1D173, 0x1D17A},  // musical formatting
    {0xE0000, 0xE007F},  // tags
    {0xE0100, 0xE01EF},  // variation selectors supplement
}};

// The length of the well-formed UTF-8 sequence at the start of bytes and its character; 0 when
// the first byte starts none.
std::size_t DecodeUtf8(std::string_view bytes, char32_t& c) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t low = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, low = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, low = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, low = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    if (c < low || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

bool IsConcealingCharacter(char32_t c) {
    for (const auto& [first, last] : ConcealingRanges)
        if (c >= first && c <= last) return true;
    return false;
}

std::string VisibleCodePoint(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "<U+%04X>", static_cast<unsigned>(c));
    return text;
}

std::string VisibleName(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    std::size_t k = 0;
    while (k < name.size()) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(name.substr(k), c);
        if (length == 0) {
            shown += name[k++];  // not UTF-8: the window shows the byte for itself
            continue;
        }
        if (IsConcealingCharacter(c))
            shown += VisibleCodePoint(c);
        else
            shown.append(name, k, length);
        k += length;
    }
    return shown;
}

}  // namespace dorvane
