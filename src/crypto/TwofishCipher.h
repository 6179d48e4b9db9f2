#pragma once
// The 128-bit block cipher of the Twofish design, in codebook mode with a 4-byte length prefix and
// zero fill. It differs from the published cipher in two ways that every stored file depends on:
// keys are fitted to 8, 16, 24 or 32 bytes by its own rules (an 8-byte key gets a one-word h), and
// a round or key-schedule step whose signed 32-bit sum leaves the signed range is skipped whole.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "crypto/CipherTables.h"

namespace dorvane {

class TwofishCipher {
  public:
    // SkipOverflowingSteps is the cipher of the stored files. PlainAdditions (sums modulo 2^32, no
    // step skipped) is the published cipher; it exists to check the core against published vectors.
    enum class Additions { SkipOverflowingSteps, PlainAdditions };

    explicit TwofishCipher(const CipherTables& tables, Additions additions = Additions::SkipOverflowingSteps);

    // Fits and applies the key, frames and enciphers text (a multiple of 16 bytes results).
    std::string EncryptFramed(std::string_view text, std::string_view key);
    // Fits and applies the key and returns the bytes the deciphered length prefix announces. Throws
    // CipherLengthError when the text is not a non-empty multiple of 16 bytes or the announced
    // length does not fit (the usual result of a wrong key).
    std::string DecryptFramed(std::string_view text, std::string_view key);

    // 1..8, 16 and 24 bytes: zero-extended to 32; 9..15: the first 8; 17..23: the first 16; 25..31:
    // the first 24; 32 or more: the first 32. An empty key throws InvalidCipherArgument.
    static std::string FitKey(std::string_view key);
    // Keys the instance with a key of exactly 8, 16, 24 or 32 bytes.
    void ApplyFittedKey(std::string_view fitted);

    void EncipherBlock(std::uint8_t block[16]) const;
    void DecipherBlock(std::uint8_t block[16]) const;

  private:
    // The permutation and key-byte chain of one byte position of h, before the MDS multiplication.
    std::uint8_t Chain(int position, std::uint8_t x, const std::uint32_t* keyWords) const;
    std::uint32_t H(std::uint32_t x, const std::uint32_t* keyWords) const;
    std::uint32_t G(std::uint32_t x, int firstByte) const;
    // The sum of the terms from left to right; false when the step that needs it is to be skipped.
    bool Sum(std::uint32_t& result, std::initializer_list<std::uint32_t> terms) const;

    Additions additions_;
    std::array<std::array<std::uint8_t, 256>, 2> q_;
    std::array<std::array<std::uint32_t, 256>, 4> mds_;
    int units_ = 0;
    std::array<std::uint32_t, 40> k_{};
    std::array<std::array<std::uint32_t, 256>, 4> sbox_{};
};

}  // namespace dorvane
