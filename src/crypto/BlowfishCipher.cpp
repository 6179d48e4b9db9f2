/*
 * Implements the Blowfish-design block cipher: its rounds, its key schedule and its padded
 * codebook encryption and decryption. The local helpers read and write each 8-byte block as two
 * big-endian 32-bit words, so the result is the same on any host byte order. EncryptPadded and
 * DecryptPadded key the instance through ApplyKey before they touch the text. They then pass each
 * block through EncipherBlock or DecipherBlock with no link to its neighbours.
 */
#include "crypto/BlowfishCipher.h"

#include <utility>

#include "crypto/CryptoErrors.h"

namespace dorvane {

namespace {

std::uint32_t ReadBigEndian(const char* p) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(p);
    // The first byte is widened to 32 bits before the shift by 24, so the shift stays within an
    // unsigned word.
    return static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
}

void WriteBigEndian(char* p, std::uint32_t v) {
    p[0] = static_cast<char>(v >> 24);
    p[1] = static_cast<char>(v >> 16);
    p[2] = static_cast<char>(v >> 8);
    p[3] = static_cast<char>(v);
}

}  // namespace

BlowfishCipher::BlowfishCipher(const CipherTables& tables) : p_(tables.BfInitP), s_(tables.BfInitS) {}

void BlowfishCipher::EncipherBlock(std::uint32_t& left, std::uint32_t& right) const {
    std::uint32_t l = left;
    std::uint32_t r = right;
    // Sixteen rounds: each whitens the left half with the next subkey, mixes it into the right
    // half through F, then swaps the halves.
    for (int i = 0; i < 16; ++i) {
        l ^= p_[i];
        r ^= F(l);
        std::swap(l, r);
    }
    // This swap undoes the last round's swap, and subkeys 16 and 17 whiten the two output halves.
    std::swap(l, r);
    r ^= p_[16];
    l ^= p_[17];
    left = l;
    right = r;
}

void BlowfishCipher::DecipherBlock(std::uint32_t& left, std::uint32_t& right) const {
    std::uint32_t l = left;
    std::uint32_t r = right;
    // The same rounds with the subkeys taken from 17 down to 2, then 1 and 0, which undoes
    // EncipherBlock one step at a time.
    for (int i = 17; i >= 2; --i) {
        l ^= p_[i];
        r ^= F(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= p_[1];
    l ^= p_[0];
    left = l;
    right = r;
}

void BlowfishCipher::ApplyKey(std::string_view key) {
    // A key outside 1..56 bytes would leave the tables unkeyed: the text would be enciphered
    // without any key at all.
    if (key.empty() || key.size() > MaxKeyLength)
        throw InvalidCipherArgument("Blowfish-design key must have 1 to 56 bytes");
    // The key bytes are cycled over the 18 subkeys, four to each. A 5-byte key abcde gives a,b,c,d
    // to the first subkey and e,a,b,c to the second.
    std::size_t j = 0;
    for (auto& subkey : p_) {
        std::uint32_t data = 0;
        for (int k = 0; k < 4; ++k) {
            data = data << 8 | static_cast<std::uint8_t>(key[j]);
            if (++j == key.size()) j = 0;
        }
        subkey ^= data;
    }
    // Starting from an all-zero block, each encipherment uses the tables as rewritten so far, and
    // its output replaces the next two entries. That takes 9 calls for the subkeys, then 512 for
    // the four boxes.
    std::uint32_t l = 0;
    std::uint32_t r = 0;
    for (std::size_t i = 0; i < p_.size(); i += 2) {
        EncipherBlock(l, r);
        p_[i] = l;
        p_[i + 1] = r;
    }
    for (auto& box : s_) {
        for (std::size_t entry = 0; entry < box.size(); entry += 2) {
            EncipherBlock(l, r);
            box[entry] = l;
            box[entry + 1] = r;
        }
    }
}

std::string BlowfishCipher::EncryptPadded(std::string_view text, std::string_view key) {
    ApplyKey(key);
    // The pad is 1 to 8, never 0. Five bytes get three bytes of code 3, and eight bytes get a
    // whole extra block of code 8, giving 16.
    const std::size_t pad = 8 - text.size() % 8;
    std::string out;
    out.reserve(text.size() + pad);
    out.append(text);
    out.append(pad, static_cast<char>(pad));
    for (std::size_t at = 0; at < out.size(); at += 8) {
        std::uint32_t l = ReadBigEndian(&out[at]);
        std::uint32_t r = ReadBigEndian(&out[at + 4]);
        EncipherBlock(l, r);
        WriteBigEndian(&out[at], l);
        WriteBigEndian(&out[at + 4], r);
    }
    return out;
}

std::string BlowfishCipher::DecryptPadded(std::string_view text, std::string_view key) {
    ApplyKey(key);
    if (text.empty() || text.size() % 8 != 0)
        throw CipherLengthError("Blowfish-design cipher text is not a whole number of blocks");
    // Deciphered in a copy, each block overwritten in place.
    std::string out(text);
    for (std::size_t at = 0; at < out.size(); at += 8) {
        std::uint32_t l = ReadBigEndian(&out[at]);
        std::uint32_t r = ReadBigEndian(&out[at + 4]);
        DecipherBlock(l, r);
        WriteBigEndian(&out[at], l);
        WriteBigEndian(&out[at + 4], r);
    }
    // A last code above 8 is no padding: nothing is removed.
    const std::size_t pad = static_cast<std::uint8_t>(out.back());
    if (pad <= 8) out.resize(out.size() - pad);
    return out;
}

}  // namespace dorvane
