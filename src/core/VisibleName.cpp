/*
 * Makes a name safe to quote in a message. Concealing code points become "<U+XXXX>", and so does a
 * "<" that would open text looking like such a form, so a real name cannot imitate an escape. Each
 * trailing blank becomes <U+0020>, and NameInText appends NotUtf8Mark to an ill-formed name.
 */
#include "core/VisibleName.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/ConcealingRanges.h"
#include "platform/Utf8.h"

namespace dorvane {

bool IsConcealingCharacter(char32_t c) {
    const auto ranges = ConcealingRanges();
    const auto after =
        std::upper_bound(ranges.begin(), ranges.end(), c,
                         [](char32_t value, const CodePointRange& range) { return value < range.first; });
    // upper_bound needs the ranges sorted by first: it finds the last range starting at or before
    // c, and c is inside only if it is not past that range's last.
    return after != ranges.begin() && c <= std::prev(after)->last;
}

std::string VisibleCodePoint(char32_t c) {
    char text[16];
    // At least four hex digits, so U+200B gives "<U+200B>"; 16 bytes hold even an eight-digit
    // value.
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
    // Each trimmed blank is written out, so "a  " shows as "a<U+0020><U+0020>".
    for (; k < name.size(); ++k) shown += VisibleCodePoint(U' ');
    return shown;
}

std::string NameInText(std::string_view name) {
    std::string shown = VisibleName(name);
    if (!IsWellFormedUtf8(name)) shown += NotUtf8Mark;
    return shown;
}

}  // namespace dorvane
