#pragma once
// The additive byte cipher applied to memo and password manager fields, and the password digest
// stored to check a password before anything is deciphered. Both work on scrambled texts.

#include <string>
#include <string_view>

#include "core/state/CipherState.h"

namespace dorvane {

// Adds the scrambled key to the scrambled text byte by byte, the key repeating from its first
// character. Every call starts at the key's first character and keeps its position to itself, so
// calls may run side by side.
std::string ByteAddEncrypt(const CipherState& cipher, std::string_view text, std::string_view key, int mode);

// Subtracts the scrambled key and unscrambles. Only modes 3 and 4 give the text back (modes 1 and 2
// give the empty text); another mode throws InvalidCipherArgument, damaged input DamagedDataError.
std::string ByteSubDecrypt(const CipherState& cipher, std::string_view cipherText, std::string_view key,
                           int mode);

// The verifier of a password: kind 1 (Password Memo) or 2 (password manager); another kind throws
// InvalidCipherArgument, since its digest would be one constant every password matches.
std::string PasswordDigest(const CipherState& cipher, std::string_view password, int kind);

// The digest text of a quotient: its number text without "." and ",", reversed, with the
// characters at odd positions (1, 3, ..) raised by their position + 16.
std::string DigestText(double quotient);

}  // namespace dorvane
