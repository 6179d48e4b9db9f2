/*
 * Decodes one UTF-8 sequence at a time under strict rules, and checks whole strings by chaining
 * those decodes; a bad byte fails the result instead of being skipped.
 */
#include "platform/Utf8.h"

namespace dorvane {

std::size_t DecodeUtf8(std::string_view bytes, char32_t& c) {
    if (bytes.empty()) return 0;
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
        return 0;  // a continuation byte, an overlong lead or beyond U+10FFFF
    }
    if (bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // low rejects overlong forms the lead check lets through: E0 80 80 decodes to 0, below 0x800,
    // so 0 is returned; ED A0 80 decodes to 0xD800, a surrogate.
    if (c < low || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

bool IsWellFormedUtf8(std::string_view bytes) {
    for (std::size_t k = 0; k < bytes.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(bytes.substr(k), c);
        // One undecodable position fails the whole string.
        if (length == 0) return false;
        k += length;
    }
    return true;
}

}  // namespace dorvane
