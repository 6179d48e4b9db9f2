#include "core/VisibleName.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/ConcealingRanges.h"

namespace dorvane {

namespace {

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
    const auto ranges = ConcealingRanges();
    const auto after =
        std::upper_bound(ranges.begin(), ranges.end(), c,
                         [](char32_t value, const CodePointRange& range) { return value < range.first; });
    return after != ranges.begin() && c <= std::prev(after)->last;
}

std::string VisibleCodePoint(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "<U+%04X>", static_cast<unsigned>(c));
    return text;
}

bool OpensWrittenOutText(std::string_view text) {
    return text.starts_with("<U+") || text.starts_with(NotUtf8Mark.substr(1));
}

std::string VisibleName(std::string_view name) {
    // Blanks at the end look like nothing; npos + 1 is 0 for a name of blanks only.
    const std::size_t end = name.find_last_not_of(' ') + 1;
    std::string shown;
    shown.reserve(name.size());
    std::size_t k = 0;
    while (k < end) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(name.substr(k, end - k), c);
        if (length == 0) {
            shown += name[k++];  // not UTF-8: the window shows the byte for itself
            continue;
        }
        if (IsConcealingCharacter(c) || (c == U'<' && OpensWrittenOutText(name.substr(k))))
            shown += VisibleCodePoint(c);
        else
            shown.append(name, k, length);
        k += length;
    }
    for (; k < name.size(); ++k) shown += VisibleCodePoint(U' ');
    return shown;
}

bool IsWellFormedUtf8(std::string_view bytes) {
    for (std::size_t k = 0; k < bytes.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(bytes.substr(k), c);
        if (length == 0) return false;
        k += length;
    }
    return true;
}

std::string NameInText(std::string_view name) {
    std::string shown = VisibleName(name);
    if (!IsWellFormedUtf8(name)) shown += NotUtf8Mark;
    return shown;
}

}  // namespace dorvane
