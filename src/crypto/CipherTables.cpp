/*
 * Builds the fixed cipher tables from stored digit groups. The digits become a Huffman-coded text,
 * and HuffmanDecode turns that into a plain text of exactly 4680 bytes. BuildTables then cuts that
 * text into 18 subkey words, four boxes of 256 words and two rows of 256 permutation bytes.
 * InitCipherTables does this once and returns the same tables on every later call.
 */
#include "crypto/CipherTables.h"

#include "core/Packing.h"
#include "crypto/CipherTableDigits.h"
#include "crypto/CryptoErrors.h"
#include "crypto/Huffman.h"

namespace dorvane {

namespace {

constexpr std::size_t SubkeyBytes = 18 * 4;
constexpr std::size_t BoxBytes = 4 * 256 * 4;
constexpr std::size_t PermutationBytes = 2 * 256;
// 72 + 4096 + 512 = 4680 bytes: HuffmanDecode is capped at this length, and BuildTables refuses
// any other length.
constexpr std::size_t TableTextLength = SubkeyBytes + BoxBytes + PermutationBytes;

CipherTables BuildTables() {
    const std::string text = DecodeCipherTableText();
    if (text.size() != TableTextLength) throw DamagedDataError("cipher tables have the wrong length");
    CipherTables tables;
    const auto word = [&](std::size_t index) {
        return static_cast<std::uint32_t>(Str4ToLong(std::string_view(text).substr(4 * index, 4)));
    };
    for (std::size_t n = 0; n < 18; ++n) tables.BfInitP[n] = word(n);
    for (std::size_t box = 0; box < 4; ++box)
        for (std::size_t entry = 0; entry < 256; ++entry)
            tables.BfInitS[box][entry] = word(18 + 256 * box + entry);
    for (std::size_t row = 0; row < 2; ++row)
        for (std::size_t entry = 0; entry < 256; ++entry)
            tables.TfQTable[row][entry] =
                static_cast<std::uint8_t>(text[SubkeyBytes + BoxBytes + 256 * row + entry]);
    return tables;
}

}  // namespace

std::string CipherTableCodedText() {
    std::string digits;
    for (std::string_view part : CipherTableDigitTexts()) digits.append(part);
    if (digits.size() % 3 != 0) throw DamagedDataError("cipher table digits are not whole groups");
    // Each group of three digits is one character code, put in front of those before it.
    const std::size_t groups = digits.size() / 3;
    std::string coded(groups, '\0');
    for (std::size_t g = 0; g < groups; ++g) {
        const char* d = digits.data() + 3 * g;
        const int code = (d[0] - '0') * 100 + (d[1] - '0') * 10 + (d[2] - '0');
        if (code < 0 || code > 255) throw DamagedDataError("cipher table digit group out of range");
        // Group 0 lands at the last position and the last group at position 0.
        coded[groups - 1 - g] = static_cast<char>(code);
    }
    return coded;
}

std::string DecodeCipherTableText() {
    return HuffmanDecode(CipherTableCodedText(), TableTextLength);
}

const CipherTables& InitCipherTables() {
    // A function-local static is built only once, even when several threads call; if BuildTables
    // throws, the next call tries again.
    static const CipherTables tables = BuildTables();
    return tables;
}

}  // namespace dorvane
