// Text decryption under a password, in each mode. The first byte chooses the mode and the
// password's length, the password follows, the rest is the cipher text (and a plain text).
#include <algorithm>
#include <string>

#include "core/State.h"
#include "crypto/CryptoErrors.h"
#include "crypto/TextEncryption.h"
#include "support/FuzzSupport.h"

namespace dorvane::fuzz {

void CheckOne(std::string_view input) {
    if (input.size() < 2) return;
    const auto head = static_cast<unsigned char>(input[0]);
    const int mode = head % 3 + 1;
    const std::size_t passwordLength = std::min<std::size_t>(head / 3 % 40 + 1, input.size() - 1);
    const std::string_view password = input.substr(1, passwordLength);
    const std::string_view text = input.substr(1 + passwordLength);
    static const State st = PreparedState();

    try {
        const std::string plain = DecryptText(st.Cipher, text, password, mode);
        Require(plain.size() <= text.size(), "a deciphered text is longer than its cipher text");
    } catch (const DamagedDataError&) {
    }

    const std::string cipherText = EncryptText(st.Cipher, text, password, mode);
    Require(cipherText.size() == EncryptedTextLength(text.size(), mode), "a cipher text of the wrong length");
    Require(DecryptText(st.Cipher, cipherText, password, mode) == text,
            "a cipher text does not decipher to its text");
}

}  // namespace dorvane::fuzz
