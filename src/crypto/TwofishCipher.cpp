/*
 * Implements a Twofish-design block cipher with a 4-byte length prefix, zero fill and
 * independently enciphered 16-byte blocks. The constructor builds `mds_` from the two q tables.
 * `ApplyFittedKey` then derives the 40 subkeys in `k_` and the keyed S-boxes in `sbox_` through
 * `H` and `Chain`, so it must run before any block is enciphered. `EncryptFramed` and
 * `DecryptFramed` fit and apply the key on every call and then run `EncipherBlock` or
 * `DecipherBlock` over each block. `Sum` decides, per instance, whether an overflowing signed sum
 * makes a step be skipped.
 */
#include "crypto/TwofishCipher.h"

#include <bit>

#include "crypto/CryptoErrors.h"

namespace dorvane {

namespace {

// The MDS multipliers 0x5B and 0xEF, formed with the shift-and-feedback steps of the primitive
// polynomial 0x169.
std::uint8_t Lfsr1(std::uint8_t x) {
    // 0xB4 is 0x169 shifted right by one: when the shifted-out bit was set, the polynomial's
    // feedback is folded back in.
    return static_cast<std::uint8_t>((x >> 1) ^ ((x & 1) ? 0xB4 : 0));
}
std::uint8_t Lfsr2(std::uint8_t x) {
    // 0x5A is 0x169 shifted right by two, the feedback for bit 0 when two bits are shifted out at
    // once.
    return static_cast<std::uint8_t>((x >> 2) ^ ((x & 2) ? 0xB4 : 0) ^ ((x & 1) ? 0x5A : 0));
}
// The result is an 8-bit value widened to 32 bits, so the constructor's shifts by 16 and 24 stay
// unsigned rather than overflowing a promoted int.
std::uint32_t Mul5B(std::uint8_t x) {
    return static_cast<std::uint8_t>(x ^ Lfsr2(x));
}
std::uint32_t MulEF(std::uint8_t x) {
    return static_cast<std::uint8_t>(x ^ Lfsr1(x) ^ Lfsr2(x));
}

// Multiplication in GF(2^8) modulo the Reed-Solomon generator 0x14D.
std::uint8_t RsMultiply(std::uint8_t a, std::uint8_t b) {
    // Shift-and-add: each set bit of b adds the current multiple of a, which is reduced as soon as
    // it reaches bit 8. Example: 0x80 times 2 gives x = 0x100, reduced to 0x100 ^ 0x14D = 0x4D.
    unsigned result = 0;
    unsigned x = a;
    for (; b; b >>= 1) {
        if (b & 1) result ^= x;
        x <<= 1;
        if (x & 0x100) x ^= 0x14D;
    }
    return static_cast<std::uint8_t>(result);
}

// Each row yields one byte of an S-box key word, as the GF(2^8) dot product of that row with the
// eight bytes of one 8-byte key unit.
constexpr std::uint8_t Rs[4][8] = {
    {0x01, 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E},
    {0xA4, 0x56, 0x82, 0xF3, 0x1E, 0xC6, 0x68, 0xE5},
    {0x02, 0xA1, 0xFC, 0xC1, 0x47, 0xAE, 0x3D, 0x19},
    {0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E, 0x03},
};

std::uint8_t ByteOf(std::uint32_t word, int index) {
    // The index is taken modulo 4, so `G(x, 3)` reads bytes 3, 0, 1, 2, which is x rotated left by
    // 8.
    return static_cast<std::uint8_t>(word >> (8 * (index & 3)));
}

std::uint32_t ReadLittleEndian(const std::uint8_t* p) {
    // The top byte is widened before its shift by 24, because a byte of 0x80 or more shifted
    // inside an int would leave the signed range.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void WriteLittleEndian(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

// `mds_[p][x]` already holds the last q permutation of byte position p followed by that position's
// MDS column: q1 for positions 0 and 2, q0 for 1 and 3. `H` and the S-box build therefore only XOR
// four table entries.
TwofishCipher::TwofishCipher(const CipherTables& tables, Additions additions)
    : additions_(additions), q_(tables.TfQTable) {
    const auto& q0 = q_[0];
    const auto& q1 = q_[1];
    for (int x = 0; x < 256; ++x) {
        std::uint8_t m = q1[x];
        mds_[0][x] = m | Mul5B(m) << 8 | MulEF(m) << 16 | MulEF(m) << 24;
        mds_[2][x] = Mul5B(m) | MulEF(m) << 8 | static_cast<std::uint32_t>(m) << 16 | MulEF(m) << 24;
        m = q0[x];
        mds_[1][x] = MulEF(m) | MulEF(m) << 8 | Mul5B(m) << 16 | static_cast<std::uint32_t>(m) << 24;
        mds_[3][x] = Mul5B(m) | static_cast<std::uint32_t>(m) << 8 | MulEF(m) << 16 | Mul5B(m) << 24;
    }
}

// The result is written only when true is returned. On false, the caller's variable keeps its
// earlier value, which the key schedule relies on.
bool TwofishCipher::Sum(std::uint32_t& result, std::initializer_list<std::uint32_t> terms) const {
    if (additions_ == Additions::PlainAdditions) {
        std::uint32_t sum = 0;
        for (std::uint32_t t : terms) sum += t;
        result = sum;
        return true;
    }
    // Signed 32-bit additions from left to right; a partial sum out of range skips the whole step.
    std::int64_t sum = 0;
    for (std::uint32_t t : terms) {
        sum += static_cast<std::int32_t>(t);
        // Example: terms 0x7FFFFFFF and 1 give a partial sum of 2^31, above `INT32_MAX`, so false
        // is returned. Terms 0xFFFFFFFF (-1) and 1 give 0, which is accepted.
        if (sum < INT32_MIN || sum > INT32_MAX) return false;
    }
    result = static_cast<std::uint32_t>(sum);
    return true;
}

// `units_` (set by `ApplyFittedKey`) picks how many key words are folded in. Word 3 is applied
// first and word 0 last; the final q comes from `mds_`.
std::uint8_t TwofishCipher::Chain(int position, std::uint8_t x, const std::uint32_t* keyWords) const {
    const auto& q0 = q_[0];
    const auto& q1 = q_[1];
    // Permutations per byte position, as the published h chooses them.
    static constexpr bool Outer4[4] = {true, false, false, true};  // true: q1
    static constexpr bool Outer3[4] = {true, true, false, false};
    static constexpr bool Inner2[4] = {false, true, false, true};
    static constexpr bool Outer2[4] = {false, false, true, true};
    static constexpr bool Single[4] = {false, false, true, true};
    const auto q = [&](bool one, std::uint8_t v) { return one ? q1[v] : q0[v]; };
    const auto key = [&](int word) { return ByteOf(keyWords[word], position); };
    if (units_ == 4) x = q(Outer4[position], x) ^ key(3);
    if (units_ >= 3) x = q(Outer3[position], x) ^ key(2);
    if (units_ >= 2) return q(Outer2[position], q(Inner2[position], x) ^ key(1)) ^ key(0);
    // An 8-byte key: one key word, one permutation per byte.
    return q(Single[position], x) ^ key(0);
}

// XORing the four `mds_` columns is the MDS matrix product of the four chained bytes.
std::uint32_t TwofishCipher::H(std::uint32_t x, const std::uint32_t* keyWords) const {
    std::uint32_t result = 0;
    for (int position = 0; position < 4; ++position)
        result ^= mds_[position][Chain(position, ByteOf(x, position), keyWords)];
    return result;
}

// Reads the S-boxes that `ApplyFittedKey` built, so it holds only after a key is applied.
std::uint32_t TwofishCipher::G(std::uint32_t x, int firstByte) const {
    return sbox_[0][ByteOf(x, firstByte)] ^ sbox_[1][ByteOf(x, firstByte + 1)] ^
           sbox_[2][ByteOf(x, firstByte + 2)] ^ sbox_[3][ByteOf(x, firstByte + 3)];
}

std::string TwofishCipher::FitKey(std::string_view key) {
    // An empty key would become an all-zero key.
    if (key.empty()) throw InvalidCipherArgument("Twofish-design key is empty");
    // Each rule is tested against the given length, on the key as the rules before left it.
    const std::size_t bits = 8 * key.size();
    // Examples: 10 bytes (80 bits) are padded to 32 and then cut to the first 8. 20 bytes are
    // padded and then cut to 16. 8, 16 and 24 bytes stay at 32 zero-padded bytes, since the range
    // tests are strict. 40 bytes are cut to 32.
    std::string fitted(key);
    if (bits < 256) fitted.resize(32, '\0');
    if (bits > 256) fitted.resize(32);
    if (192 < bits && bits < 256) fitted.resize(24);
    if (128 < bits && bits < 192) fitted.resize(16);
    if (64 < bits && bits < 128) fitted.resize(8);
    return fitted;
}

void TwofishCipher::ApplyFittedKey(std::string_view fitted) {
    if (fitted.size() != 8 && fitted.size() != 16 && fitted.size() != 24 && fitted.size() != 32)
        throw InvalidCipherArgument("Twofish-design key must have 8, 16, 24 or 32 bytes");
    // 1 to 4 units of 8 bytes; `Chain` reads at most this many entries of each key-word array.
    units_ = static_cast<int>(fitted.size() / 8);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(fitted.data());

    // Zero-filled so the arrays have defined contents past `units_`; `Chain` never reads those
    // entries.
    std::uint32_t even[4] = {};
    std::uint32_t odd[4] = {};
    std::uint32_t sboxKey[4] = {};
    for (int i = 0; i < units_; ++i) {
        even[i] = ReadLittleEndian(bytes + 8 * i);
        odd[i] = ReadLittleEndian(bytes + 8 * i + 4);
        std::uint32_t word = 0;
        for (int row = 0; row < 4; ++row) {
            std::uint8_t s = 0;
            for (int col = 0; col < 8; ++col) s ^= RsMultiply(Rs[row][col], bytes[8 * i + col]);
            word |= static_cast<std::uint32_t>(s) << (8 * row);
        }
        sboxKey[units_ - 1 - i] = word;  // the S-box key words go in reverse order
    }

    // Twenty pairs give the 40 subkeys. i * 0x02020202 puts 2i in every byte and the odd input
    // 2i+1. Example for i = 3: 0x06060606 and 0x07070707.
    for (std::uint32_t i = 0; i < 20; ++i) {
        std::uint32_t a = H(i * 0x02020202u, even);
        const std::uint32_t b = std::rotl(H(i * 0x02020202u + 0x01010101u, odd), 8);
        // When a + b overflows, a keeps the H value, so `k_[2i]` is then that value unchanged.
        Sum(a, {a, b});
        k_[2 * i] = a;
        Sum(a, {a, b});
        // After two accepted sums a equals A + 2B, rotated left by 9.
        k_[2 * i + 1] = std::rotl(a, 9);
    }

    // The fully keyed S-boxes: g reads them with the bytes of its input, each through its own chain.
    for (int position = 0; position < 4; ++position)
        for (int x = 0; x < 256; ++x)
            sbox_[position][x] = mds_[position][Chain(position, static_cast<std::uint8_t>(x), sboxKey)];
}

void TwofishCipher::EncipherBlock(std::uint8_t block[16]) const {
    std::uint32_t x[4];
    for (int i = 0; i < 4; ++i) x[i] = ReadLittleEndian(block + 4 * i) ^ k_[i];
    // `k_[0..3]` whiten the input and `k_[4..7]` the output, so round keys start at 8. Eight
    // passes of four keys each reach 40.
    int k = 8;
    std::uint32_t f = 0;
    for (int round = 0; round < 8; ++round) {
        std::uint32_t t0 = G(x[0], 0);
        std::uint32_t t1 = G(x[1], 3);
        // Whether a half-round is skipped depends only on t0, t1 and the key. None of these change
        // when x[2] or x[3] is updated, so decryption reaches the same decision.
        if (Sum(f, {t0, t1, k_[k]})) x[2] = std::rotr(x[2] ^ f, 1);
        ++k;
        if (Sum(f, {t0, t1, t1, k_[k]})) x[3] = std::rotl(x[3], 1) ^ f;
        ++k;
        t0 = G(x[2], 0);
        t1 = G(x[3], 3);
        if (Sum(f, {t0, t1, k_[k]})) x[0] = std::rotr(x[0] ^ f, 1);
        ++k;
        if (Sum(f, {t0, t1, t1, k_[k]})) x[1] = std::rotl(x[1], 1) ^ f;
        ++k;
    }
    // The halves leave swapped: x[2], x[3] first and then x[0], x[1].
    WriteLittleEndian(block, x[2] ^ k_[4]);
    WriteLittleEndian(block + 4, x[3] ^ k_[5]);
    WriteLittleEndian(block + 8, x[0] ^ k_[6]);
    WriteLittleEndian(block + 12, x[1] ^ k_[7]);
}

void TwofishCipher::DecipherBlock(std::uint8_t block[16]) const {
    std::uint32_t x[4];
    x[2] = ReadLittleEndian(block) ^ k_[4];
    x[3] = ReadLittleEndian(block + 4) ^ k_[5];
    x[0] = ReadLittleEndian(block + 8) ^ k_[6];
    x[1] = ReadLittleEndian(block + 12) ^ k_[7];
    // Walks the round keys back from 39 down to 8, undoing the second half-round first and the t0
    // + 2·t1 step before the t0 + t1 one.
    int k = 39;
    std::uint32_t f = 0;
    for (int round = 0; round < 8; ++round) {
        std::uint32_t t0 = G(x[2], 0);
        std::uint32_t t1 = G(x[3], 3);
        // rotr of (x XOR f) undoes the encipher step rotl(x) XOR f; the reverse pairing undoes the
        // other step.
        if (Sum(f, {t0, t1, t1, k_[k]})) x[1] = std::rotr(x[1] ^ f, 1);
        --k;
        if (Sum(f, {t0, t1, k_[k]})) x[0] = std::rotl(x[0], 1) ^ f;
        --k;
        t0 = G(x[0], 0);
        t1 = G(x[1], 3);
        if (Sum(f, {t0, t1, t1, k_[k]})) x[3] = std::rotr(x[3] ^ f, 1);
        --k;
        if (Sum(f, {t0, t1, k_[k]})) x[2] = std::rotl(x[2], 1) ^ f;
        --k;
    }
    for (int i = 0; i < 4; ++i) WriteLittleEndian(block + 4 * i, x[i] ^ k_[i]);
}

std::string TwofishCipher::EncryptFramed(std::string_view text, std::string_view key) {
    ApplyFittedKey(FitKey(key));
    // The bound keeps the prefix a non-negative int32 and keeps the padded size computation from
    // overflowing.
    if (text.size() > static_cast<std::size_t>(INT32_MAX) - 16)
        throw InvalidCipherArgument("Twofish-design text too long for its length prefix");
    // Prefix plus text rounded up to whole blocks. Example: 13 bytes give (13 + 4 + 15) / 16 * 16
    // = 32, and 12 bytes give exactly 16.
    const std::size_t framed = (text.size() + 4 + 15) / 16 * 16;
    std::string out(framed, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
    WriteLittleEndian(bytes, static_cast<std::uint32_t>(text.size()));
    text.copy(out.data() + 4, text.size());
    for (std::size_t at = 0; at < framed; at += 16) EncipherBlock(bytes + at);
    return out;
}

std::string TwofishCipher::DecryptFramed(std::string_view text, std::string_view key) {
    ApplyFittedKey(FitKey(key));
    if (text.empty() || text.size() % 16 != 0)
        throw CipherLengthError("Twofish-design cipher text is not a whole number of blocks");
    std::string plain(text);
    auto* bytes = reinterpret_cast<std::uint8_t*>(plain.data());
    for (std::size_t at = 0; at < plain.size(); at += 16) DecipherBlock(bytes + at);
    // The prefix is read as signed. A negative value, or one past the bytes after the prefix, is
    // rejected. Example: with 32 deciphered bytes at most 28 may be announced.
    const auto announced = static_cast<std::int32_t>(ReadLittleEndian(bytes));
    if (announced < 0 || static_cast<std::size_t>(announced) > plain.size() - 4)
        throw CipherLengthError("Twofish-design length prefix does not fit: wrong key or damaged text");
    return plain.substr(4, static_cast<std::size_t>(announced));
}

}  // namespace dorvane
