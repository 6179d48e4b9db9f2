#include "crypto/ByteCipher.h"

#include <algorithm>
#include <cstdint>

#include "crypto/CryptoErrors.h"
#include "crypto/FormatConstants.h"
#include "crypto/Scramble.h"
#include "platform/Runtime.h"

namespace dorvane {

namespace {

// One step of the running key position: 1, 2, .. and back to 1 after the last key character.
int NextKeyCode(CipherState& cipher, std::string_view key) {
    ++cipher.KeyPos;
    if (cipher.KeyPos > static_cast<long>(key.size())) cipher.KeyPos = 1;
    cipher.CipherKeyCode = static_cast<std::uint8_t>(key[static_cast<std::size_t>(cipher.KeyPos - 1)]);
    return cipher.CipherKeyCode;
}

}  // namespace

std::string ByteAddEncrypt(CipherState& cipher, std::string_view text, std::string_view key, int mode) {
    const std::string t = ScrambleText(cipher, text, mode);
    const std::string k = ScrambleText(cipher, key, mode);
    cipher.KeyPos = 0;
    std::string out(t.size(), '\0');
    for (std::size_t i = 0; i < t.size(); ++i) {
        cipher.CipherDataCode = static_cast<std::uint8_t>(t[i]);
        out[i] = static_cast<char>((cipher.CipherDataCode + NextKeyCode(cipher, k)) & 0xFF);
    }
    return out;
}

std::string ByteSubDecrypt(CipherState& cipher, std::string_view cipherText, std::string_view key, int mode) {
    if (mode < 1 || mode > 4) throw InvalidCipherArgument("ByteSubDecrypt: unknown mode");
    const std::string k = ScrambleText(cipher, key, mode);
    cipher.KeyPos = 0;
    std::string v(cipherText.size(), '\0');
    for (std::size_t i = 0; i < cipherText.size(); ++i) {
        cipher.CipherDataCode = static_cast<std::uint8_t>(cipherText[i]);
        v[i] = static_cast<char>((cipher.CipherDataCode - NextKeyCode(cipher, k) + 256) & 0xFF);
    }
    return UnscrambleText(cipher, v, mode);
}

std::string DigestText(double quotient) {
    std::string r;
    for (char c : NumberText(quotient))
        if (c != '.' && c != ',') r.push_back(c);
    std::reverse(r.begin(), r.end());
    for (std::size_t j = 1; j <= r.size(); j += 2)
        r[j - 1] = static_cast<char>(static_cast<std::uint8_t>(r[j - 1]) + j + 16);
    return r;
}

std::string PasswordDigest(const CipherState& cipher, std::string_view password, int kind) {
    if (kind != 1 && kind != 2) throw InvalidCipherArgument("PasswordDigest: unknown kind");
    const int mode = kind == 1 ? 4 : 3;
    const double divisor = kind == 1 ? DigestDivisorKind1 : DigestDivisorKind2;
    const std::string s = ScrambleText(cipher, ScrambleText(cipher, password, mode), mode);
    double sum = 0;
    for (char c : s) sum += static_cast<std::uint8_t>(c);
    return DigestText(sum / divisor);
}

}  // namespace dorvane
