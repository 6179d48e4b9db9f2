/*
 * Turns text into a scrambled byte string and back. ScrambleText multiplies each character code by
 * the table entry at its position, packs the products into a buffer, LZW-compresses it and adds a
 * mode-dependent shift to every byte; UnscrambleText removes the shift, decompresses and divides
 * each 4-byte word by the same entry. TableFor picks table A for modes 1 and 4 and table B for
 * modes 2 and 3 in both directions, so an unscramble reads the table its scramble used.
 * DeriveCipherKey runs ScrambleText twice over a password.
 */
#include "crypto/Scramble.h"

#include <algorithm>
#include <cstdint>

#include "crypto/CryptoErrors.h"
#include "crypto/FormatConstants.h"
#include "crypto/Lzw.h"
#include "platform/Runtime.h"
#include "platform/SecretBytes.h"

namespace dorvane {

namespace {

// Entries are read at indices 1..length, so the table needs more than length elements; an unbuilt,
// empty table throws here instead of being indexed out of range.
const std::vector<std::int32_t>& TableFor(const CipherState& cipher, int mode, std::size_t length) {
    const auto& table = (mode == 1 || mode == 4) ? cipher.MixTableA : cipher.MixTableB;
    if (table.size() <= length) throw InvalidCipherArgument("scrambling tables are not built");
    return table;
}

// The shift after compression; UnscrambleText subtracts it.
int ShiftOf(int mode) {
    // Modes 1 and 2 shift by 7, mode 3 by 23 and mode 4 by 19.
    return mode <= 2 ? 7 : mode == 3 ? 256 - 233 : 256 - 237;
}

}  // namespace

std::string ScrambleText(const CipherState& cipher, std::string_view text, int mode) {
    if (mode < 1 || mode > 4) return {};
    const std::size_t length = text.size();
    if (length == 0) throw InvalidCipherArgument("ScrambleText: empty text");
    if (length > static_cast<std::size_t>(MaxScrambleLength))
        throw InvalidCipherArgument("ScrambleText: text too long");
    const auto& table = TableFor(cipher, mode, length);
    const bool reversed = mode <= 2;

    // The products give the text away as well as the text itself does.
    SecretBytes buffer(reversed ? length * (length + 1) : 4 * length, '\0');
    // In modes 1 and 2 position j takes the j-th character from the end: for "ab", j = 1 reads
    // 'b'. For a 5-character text those modes fill 20 of the 30 buffer bytes and leave the rest
    // zero.
    for (std::size_t j = 1; j <= length; ++j) {
        const auto code = static_cast<std::uint8_t>(reversed ? text[length - j] : text[j - 1]);
        // InitMixTables keeps entries at most 8421504, so the largest product, 255 × 8421504 =
        // 2147483520, still fits in 32 bits.
        const std::int64_t product = static_cast<std::int64_t>(code) * table[j];
        if (product > INT32_MAX || product < INT32_MIN)
            throw RuntimeError(ErrOverflow, "ScrambleText: product overflow");
        // Each word is stored low byte first, the order UnscrambleText reassembles.
        const auto word = static_cast<std::uint32_t>(product);
        // Short buffers (one or two characters in modes 1 and 2) keep only the bytes that fit.
        for (std::size_t k = 0; k < 4 && 4 * (j - 1) + k < buffer.size(); ++k)
            buffer[4 * (j - 1) + k] = static_cast<char>(word >> (8 * k));
    }

    // The buffer is never empty (at least 2 bytes for one character), as LzwCompress requires.
    std::string out = LzwCompress(buffer);
    const int shift = ShiftOf(mode);
    // The shift wraps modulo 256: byte 250 plus 7 becomes 1.
    for (char& c : out) c = static_cast<char>((static_cast<std::uint8_t>(c) + shift) & 0xFF);
    return out;
}

std::string UnscrambleText(const CipherState& cipher, std::string_view text, int mode) {
    // Only modes 3 and 4 hold exactly one 4-byte word per character, which the division below
    // relies on.
    if (mode != 3 && mode != 4) return {};
    std::string stream(text);
    const int shift = ShiftOf(mode);
    // Adding 256 - shift is the same as subtracting the shift modulo 256.
    for (char& c : stream) c = static_cast<char>((static_cast<std::uint8_t>(c) + 256 - shift) & 0xFF);

    const LzwDecoded packed =
        LzwDecompress(stream, cipher.LzwFinalChunk, 4 * static_cast<std::size_t>(MaxScrambleLength));
    if (packed.Truncated) throw DamagedDataError("scrambled text is cut short");
    const std::string& z = packed.Text;
    if (z.size() % 4 != 0) throw DamagedDataError("scrambled text does not hold whole words");
    // An empty decoded stream gives length 0 and an empty result.
    const std::size_t length = z.size() / 4;
    const auto& table = TableFor(cipher, mode, length);

    std::string out(length, '\0');
    for (std::size_t j = 1; j <= length; ++j) {
        const char* p = z.data() + 4 * (j - 1);
        const auto value =
            static_cast<std::int32_t>(static_cast<std::uint8_t>(p[0]) | static_cast<std::uint8_t>(p[1]) << 8 |
                                      static_cast<std::uint8_t>(p[2]) << 16 |
                                      static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[3])) << 24);
        if (table[j] <= 0) throw InvalidCipherArgument("scrambling tables are not built");
        // The product is divided back and rounded: with entry 1000, word 97000 gives code 97. A
        // damaged word gives a quotient outside 0..255 and is refused.
        const double code = RoundHalfEven(static_cast<double>(value) / table[j]);
        if (code < 0 || code > 255) throw DamagedDataError("scrambled text holds no character code");
        out[j - 1] = static_cast<char>(static_cast<int>(code));
    }
    return out;
}

std::string DeriveCipherKey(const CipherState& cipher, std::string_view password, int kind) {
    if (kind != 1 && kind != 2) return {};
    // The first pass is held in SecretBytes, which the file's code uses for its intermediate
    // buffers.
    const SecretBytes once = SecretBytes::Take(ScrambleText(cipher, password, kind));
    std::string key = ScrambleText(cipher, once, kind);
    std::reverse(key.begin(), key.end());
    // Only the last 56 characters of the reversed text are kept: from a 70-byte result the first
    // 14 are dropped.
    if (key.size() > 56) key.erase(0, key.size() - 56);
    return key;
}

}  // namespace dorvane
