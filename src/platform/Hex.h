#pragma once
// Bytes written as hexadecimal digits, the way every record the program writes spells them:
// lower case, two digits a byte, high digit first.

#include <string>
#include <string_view>

namespace dorvane {

std::string HexText(std::string_view bytes);

// The value of one lower-case hexadecimal digit; -1 for any other character.
int HexDigitValue(char digit);

}  // namespace dorvane
