/*
 * Provides a byte-adding cipher, its inverse and a password digest, each built on ScrambleText
 * with the read-only CipherState tables. Encryption scrambles both the text and the key, then adds
 * key codes modulo 256. Decryption scrambles the key, subtracts the same codes and unscrambles the
 * result, so both sides need the same key and mode. PasswordDigest scrambles a password twice,
 * sums its byte codes and passes the quotient to DigestText.
 */
#include "crypto/ByteCipher.h"

#include <algorithm>
#include <cstdint>

#include "crypto/CryptoErrors.h"
#include "crypto/FormatConstants.h"
#include "crypto/Scramble.h"
#include "platform/Runtime.h"
#include "platform/SecretBytes.h"

namespace dorvane {

namespace {

// One step of the running key position: 1, 2, .. and back to 1 after the last key character.
int NextKeyCode(long& keyPos, std::string_view key) {
    // The position starts at 0, so the first call returns key character 1. With a 3-byte key the
    // positions run 1, 2, 3, 1, 2.
    ++keyPos;
    if (keyPos > static_cast<long>(key.size())) keyPos = 1;
    return static_cast<std::uint8_t>(key[static_cast<std::size_t>(keyPos - 1)]);
}

}  // namespace

std::string ByteAddEncrypt(const CipherState& cipher, std::string_view text, std::string_view key, int mode) {
    const SecretBytes t = SecretBytes::Take(ScrambleText(cipher, text, mode));
    const SecretBytes k = SecretBytes::Take(ScrambleText(cipher, key, mode));
    long keyPos = 0;
    std::string out(t.size(), '\0');
    for (std::size_t i = 0; i < t.size(); ++i) {
        const int dataCode = static_cast<std::uint8_t>(t[i]);
        // Adds modulo 256: a data code of 250 with a key code of 10 gives 4.
        out[i] = static_cast<char>((dataCode + NextKeyCode(keyPos, k)) & 0xFF);
    }
    return out;
}

std::string ByteSubDecrypt(const CipherState& cipher, std::string_view cipherText, std::string_view key,
                           int mode) {
    if (mode < 1 || mode > 4) throw InvalidCipherArgument("ByteSubDecrypt: unknown mode");
    const SecretBytes k = SecretBytes::Take(ScrambleText(cipher, key, mode));
    long keyPos = 0;
    SecretBytes v(cipherText.size(), '\0');
    for (std::size_t i = 0; i < cipherText.size(); ++i) {
        const int dataCode = static_cast<std::uint8_t>(cipherText[i]);
        // Adding 256 keeps the difference from going negative: 4 minus key code 10 gives 250 back.
        v[i] = static_cast<char>((dataCode - NextKeyCode(keyPos, k) + 256) & 0xFF);
    }
    return UnscrambleText(cipher, v, mode);
}

std::string DigestText(double quotient) {
    std::string r;
    // Both '.' and ',' are dropped, so only the digits of NumberText's output are kept.
    for (char c : NumberText(quotient))
        if (c != '.' && c != ',') r.push_back(c);
    // The digits are reversed. Then each character at an odd position j, counting from 1, is
    // raised by j + 16. From the digits 4321, the 4 at position 1 becomes 52 + 17 = 69, and the 2
    // at position 3 becomes 50 + 19 = 69.
    std::reverse(r.begin(), r.end());
    for (std::size_t j = 1; j <= r.size(); j += 2)
        r[j - 1] = static_cast<char>(static_cast<std::uint8_t>(r[j - 1]) + j + 16);
    return r;
}

std::string PasswordDigest(const CipherState& cipher, std::string_view password, int kind) {
    if (kind != 1 && kind != 2) throw InvalidCipherArgument("PasswordDigest: unknown kind");
    // Kind 1 scrambles in mode 4 and kind 2 in mode 3, and each kind has its own divisor.
    const int mode = kind == 1 ? 4 : 3;
    const double divisor = kind == 1 ? DigestDivisorKind1 : DigestDivisorKind2;
    const SecretBytes once = SecretBytes::Take(ScrambleText(cipher, password, mode));
    const SecretBytes s = SecretBytes::Take(ScrambleText(cipher, once, mode));
    double sum = 0;
    // The sum is taken over the twice-scrambled bytes, read as unsigned codes 0 to 255.
    for (char c : s) sum += static_cast<std::uint8_t>(c);
    return DigestText(sum / divisor);
}

}  // namespace dorvane
