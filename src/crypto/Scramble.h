#pragma once
// The program's text transform. Each character code is multiplied by a factor of a scrambling
// table chosen by its position, the products are packed as 4-byte little-endian words, compressed
// and shifted. Modes 1 and 2 reverse the text first and pack into a buffer of L x (L + 1) bytes
// (the keys and verifiers depend on those zero bytes); modes 3 and 4 pack into 4 x L bytes.

#include <string>
#include <string_view>

#include "core/state/CipherState.h"

namespace dorvane {

// Modes 1 to 4; any other mode gives the empty text. Texts have 1 to 8191 characters
// (InvalidCipherArgument otherwise) and the tables must be built.
std::string ScrambleText(const CipherState& cipher, std::string_view text, int mode);

// The inverse of modes 3 and 4; any other mode gives the empty text. Damaged input throws
// DamagedDataError.
std::string UnscrambleText(const CipherState& cipher, std::string_view text, int mode);

// The block-cipher key of a password: kind 1 or 2 (scrambled twice in that mode, reversed, at most
// 56 characters); any other kind gives the empty text.
std::string DeriveCipherKey(const CipherState& cipher, std::string_view password, int kind);

}  // namespace dorvane
