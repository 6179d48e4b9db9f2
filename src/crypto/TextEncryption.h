#pragma once
// Short texts under a password (settings record, memo fields, password manager records): enciphered
// twice, with both block ciphers and the two keys derived from the password. The mode chooses the
// order of the ciphers and which key goes to which. No salt: the same input gives the same output.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/state/CipherState.h"

namespace dorvane {

// Modes 1 to 3; any other mode gives the empty text.
std::string EncryptText(const CipherState& cipher, std::string_view text, std::string_view password,
                        int mode);

// The length EncryptText gives for a text of textLength bytes in mode 1 to 3; 0 for any other mode.
std::size_t EncryptedTextLength(std::size_t textLength, int mode);

// Modes 1 to 3; any other mode gives the empty text. A wrong password or a damaged text usually
// throws CipherLengthError; callers check the password's digest first.
std::string DecryptText(const CipherState& cipher, std::string_view cipherText, std::string_view password,
                        int mode);

}  // namespace dorvane
