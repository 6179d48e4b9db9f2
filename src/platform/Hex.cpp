/*
 * Turns bytes into lower-case hex, two digits a byte, and maps one digit back by looking it up in
 * the same digit string.
 */
#include "platform/Hex.h"

namespace dorvane {

namespace {

constexpr std::string_view HexDigits = "0123456789abcdef";

}  // namespace

std::string HexText(std::string_view bytes) {
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const unsigned char byte : bytes) {
        hex += HexDigits[byte >> 4];
        hex += HexDigits[byte & 15];
    }
    return hex;
}

int HexDigitValue(char digit) {
    // Upper-case digits are not in HexDigits, so 'A' gives -1.
    const std::size_t value = HexDigits.find(digit);
    return value == std::string_view::npos ? -1 : static_cast<int>(value);
}

}  // namespace dorvane
