#pragma once
// The 64-bit block cipher of the Blowfish design, in codebook mode with its own padding: n = 8 -
// (length mod 8) characters of code n are appended. Each instance starts from the fixed tables and
// keying starts from the instance's current tables, so an instance is keyed once; a second keying
// compounds the first.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/CipherTables.h"

namespace dorvane {

class BlowfishCipher {
  public:
    static constexpr std::size_t MaxKeyLength = 56;

    explicit BlowfishCipher(const CipherTables& tables);

    // Keys the instance and returns the padded text enciphered (a multiple of 8 bytes).
    std::string EncryptPadded(std::string_view text, std::string_view key);
    // Keys the instance, deciphers and removes the padding. A cipher text that is empty or not a
    // multiple of 8 bytes throws CipherLengthError.
    std::string DecryptPadded(std::string_view text, std::string_view key);

    // Mixes a key of 1 to 56 bytes into the current tables; throws InvalidCipherArgument otherwise.
    void ApplyKey(std::string_view key);
    // One block as two big-endian words.
    void EncipherBlock(std::uint32_t& left, std::uint32_t& right) const;
    void DecipherBlock(std::uint32_t& left, std::uint32_t& right) const;

  private:
    std::uint32_t F(std::uint32_t x) const {
        return ((s_[0][x >> 24] + s_[1][(x >> 16) & 0xFF]) ^ s_[2][(x >> 8) & 0xFF]) + s_[3][x & 0xFF];
    }

    std::array<std::uint32_t, 18> p_;
    std::array<std::array<std::uint32_t, 256>, 4> s_;
};

}  // namespace dorvane
