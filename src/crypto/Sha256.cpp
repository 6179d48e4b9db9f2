/*
 * Computes SHA-256 in pieces. Add gathers input in block_ until 64 bytes are held and hands each
 * whole block to Compress, which folds it into the eight words of hash_. Finish pads the held
 * bytes with a 1 bit, zeros and the 64-bit length in bits, compresses the last one or two blocks
 * and writes the state out big-endian. Every Add must come before Finish, since Finish changes
 * hash_ and nothing resets it.
 */
#include "crypto/Sha256.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace dorvane {

namespace {

// One constant is added in each of the 64 rounds of Compress.
constexpr std::array<std::uint32_t, 64> RoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// Only shift counts 2 to 25 are passed, so 32 - n never reaches 32.
constexpr std::uint32_t RotateRight(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

void Compress(std::array<std::uint32_t, 8>& hash, const unsigned char* block) {
    std::array<std::uint32_t, 64> w{};
    // The block's 16 words are read big-endian: bytes 61 62 63 80 (hex) give 0x61626380.
    for (int i = 0; i < 16; ++i)
        w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 |
               static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 8 |
               static_cast<std::uint32_t>(block[4 * i + 3]);
    // Each later word mixes four earlier ones, giving 64 words for the 64 rounds.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The rounds work on a copy so the values from before the block can be added back afterwards.
    std::array<std::uint32_t, 8> v = hash;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = RotateRight(v[4], 6) ^ RotateRight(v[4], 11) ^ RotateRight(v[4], 25);
        const std::uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
        const std::uint32_t t1 = v[7] + s1 + choice + RoundConstants[i] + w[i];
        const std::uint32_t s0 = RotateRight(v[0], 2) ^ RotateRight(v[0], 13) ^ RotateRight(v[0], 22);
        const std::uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        // The new first word is t1 + s0 + majority, the fifth gains t1, and every other word moves
        // down one place.
        v = {t1 + s0 + majority, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (int i = 0; i < 8; ++i) hash[i] += v[i];
}

}  // namespace

std::string Sha256(std::string_view bytes) {
    Sha256Digest digest;
    digest.Add(bytes);
    return digest.Finish();
}

void Sha256Digest::Add(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    // The total counts every byte so Finish can append the length.
    length_ += left;
    // A partly filled block is completed first; if the input still leaves it short, nothing is
    // compressed yet.
    if (held_ > 0) {
        const std::size_t taken = std::min(left, block_.size() - held_);
        std::copy(data, data + taken, block_.begin() + static_cast<std::ptrdiff_t>(held_));
        held_ += taken;
        data += taken;
        left -= taken;
        if (held_ < block_.size()) return;
        Compress(hash_, block_.data());
        held_ = 0;
    }
    // Whole blocks are compressed straight from the input, without copying into block_.
    for (; left >= block_.size(); data += block_.size(), left -= block_.size()) Compress(hash_, data);
    std::copy(data, data + left, block_.begin());
    held_ = left;
}

std::string Sha256Digest::Finish() {
    // The last bytes, a 1 bit, zeros and the length in bits, in one or two blocks.
    std::array<unsigned char, 128> tail{};
    std::copy(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(held_), tail.begin());
    // held_ is always below 64, so the marker byte falls inside the first block.
    tail[held_] = 0x80;
    // The marker and 8 length bytes need 9 bytes: with 55 held they fit in one block; with 56 held
    // the length goes to bytes 120..127 of a second block.
    const std::size_t tailLength = held_ < 56 ? 64 : 128;
    const std::uint64_t bits = length_ * 8;
    for (int i = 0; i < 8; ++i) tail[tailLength - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    Compress(hash_, tail.data());
    if (tailLength == 128) Compress(hash_, tail.data() + 64);
    std::string digest(32, '\0');
    // Byte 0 of the digest is the top byte of hash_[0].
    for (int i = 0; i < 32; ++i) digest[i] = static_cast<char>(hash_[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

}  // namespace dorvane
