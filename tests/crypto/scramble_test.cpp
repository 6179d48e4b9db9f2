/*
 * Tests text scrambling through the mix tables of the shared cipher state. One-way modes 1 and 2
 * reverse the text, multiply each character by a table entry, pack the products into a buffer,
 * LZW-compress it and shift every byte; modes 3 and 4 keep the order and can be undone by
 * UnscrambleText. Further tests cover unknown modes, length limits, damaged input and
 * DeriveCipherKey, which builds keys from a password through ScrambleText.
 */
#include <gtest/gtest.h>

#include "CryptoState.h"
#include "TestBytes.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "crypto/CryptoErrors.h"
#include "crypto/Lzw.h"
#include "crypto/Scramble.h"

namespace dorvane {
namespace {

const CipherState& Cells() {
    return CipherOf(testing::TablesState());
}

// The packing buffer a mode-1 or mode-2 scrambling compressed: undo the shift of 7 and decompress.
std::string PackedBuffer(const std::string& scrambled) {
    std::string stream = scrambled;
    // Subtracts 7 from each byte with 8-bit wraparound, so 3 becomes 252; the stream is then read
    // as the last chunk with a limit of 1 << 20 bytes.
    for (char& c : stream) c = static_cast<char>(static_cast<std::uint8_t>(c) - 7);
    const LzwDecoded packed = LzwDecompress(stream, LzwLastChunk, 1 << 20);
    EXPECT_FALSE(packed.Truncated);
    return packed.Text;
}

std::string Product(int code, std::int32_t factor) {
    // Multiplies in int and writes the four bytes least significant first; for byte codes the
    // mix-table limit keeps the product inside 32 bits.
    const auto v = static_cast<std::uint32_t>(code * factor);
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

TEST(ScrambleText, OneWayModesPackReversedProductsIntoTheirSquareBuffer) {
    const auto& a = Cells().MixTableA;
    const auto& b = Cells().MixTableB;
    // Mode 1 uses table A, mode 2 table B; the text is reversed, so its last character meets entry 1.
    const std::string three = PackedBuffer(ScrambleText(Cells(), "abc", 1));
    // The expected buffers are n*(n+1) bytes for n characters: 3 characters fill 12 bytes with
    // exactly three products, while 5 characters give 30 bytes, so 10 NULs follow the five
    // products.
    EXPECT_EQ(three, Product('c', a[1]) + Product('b', a[2]) + Product('a', a[3]));
    const std::string five = PackedBuffer(ScrambleText(Cells(), "hello", 2));
    EXPECT_EQ(five, Product('o', b[1]) + Product('l', b[2]) + Product('l', b[3]) + Product('e', b[4]) +
                        Product('h', b[5]) + std::string(10, '\0'));
    // Buffers shorter than the products keep what fits.
    EXPECT_EQ(PackedBuffer(ScrambleText(Cells(), "x", 1)), Product('x', a[1]).substr(0, 2));
    // One character leaves a 2-byte buffer and two characters a 6-byte one, so only the first two
    // bytes of the last product survive.
    EXPECT_EQ(PackedBuffer(ScrambleText(Cells(), "xy", 1)),
              Product('y', a[1]) + Product('x', a[2]).substr(0, 2));
}

TEST(ScrambleText, ShiftsAndTablesByMode) {
    // Modes 3 and 4 keep the order and pack 4 bytes a character: B for mode 3, A for mode 4, the
    // compressed bytes shifted down by 233 and 237.
    const struct {
        int mode;
        const std::vector<std::int32_t>* table;
        int shift;
    } cases[] = {{3, &Cells().MixTableB, 233}, {4, &Cells().MixTableA, 237}};
    for (const auto& c : cases) {
        // Two characters give 8 packed bytes, 'P' times entry 1 and 'w' times entry 2 of the
        // mode's table; compressing them and shifting each byte with wraparound gives the expected
        // stream.
        const std::string plain = Product('P', (*c.table)[1]) + Product('w', (*c.table)[2]);
        std::string expected = LzwCompress(plain);
        for (char& ch : expected) ch = static_cast<char>(static_cast<std::uint8_t>(ch) - c.shift);
        EXPECT_EQ(ScrambleText(Cells(), "Pw", c.mode), expected) << c.mode;
    }
}

TEST(ScrambleText, UnknownModesGiveNothing) {
    for (int mode : {0, 5, 255}) {
        EXPECT_EQ(ScrambleText(Cells(), "text", mode), "") << mode;
        EXPECT_EQ(UnscrambleText(Cells(), "text", mode), "") << mode;
    }
    // Mode 1 is one-way, so unscrambling its own output gives an empty string.
    EXPECT_EQ(UnscrambleText(Cells(), ScrambleText(Cells(), "text", 1), 1), "");
}

TEST(ScrambleText, ReversibleModesRoundTripEveryLength) {
    testing::TestRandom random(41);
    // 8191 is the longest text accepted; 8192 is refused below.
    for (std::size_t length : {1, 2, 3, 4, 5, 64, 1000, 8191}) {
        const std::string text = testing::RandomBytes(random, length);
        for (int mode : {3, 4}) {
            EXPECT_EQ(UnscrambleText(Cells(), ScrambleText(Cells(), text, mode), mode), text)
                << length << " mode " << mode;
        }
    }
}

TEST(ScrambleText, RefusesTextsOutsideItsLimits) {
    EXPECT_THROW(ScrambleText(Cells(), "", 3), InvalidCipherArgument);
    EXPECT_THROW(ScrambleText(Cells(), std::string(8192, 'a'), 3), InvalidCipherArgument);
    // A default-constructed CipherState is refused even for a one-character text.
    const CipherState unbuilt;
    EXPECT_THROW(ScrambleText(unbuilt, "a", 3), InvalidCipherArgument);
}

TEST(UnscrambleText, RefusesDamagedInput) {
    const std::string good = ScrambleText(Cells(), "some field text", 3);
    // A truncated stream, a product no byte gives, a stream of no whole words, nothing at all.
    EXPECT_THROW(UnscrambleText(Cells(), good.substr(0, good.size() - 3), 3), DamagedDataError);
    // 300 times entry 1 of table B is no byte's product, and 5 bytes make no whole number of
    // 4-byte words; both streams get the mode-3 shift of 233, so only their content is wrong.
    std::string wrongFactor = LzwCompress(Product(300, Cells().MixTableB[1]));
    for (char& c : wrongFactor) c = static_cast<char>(static_cast<std::uint8_t>(c) - 233);
    EXPECT_THROW(UnscrambleText(Cells(), wrongFactor, 3), DamagedDataError);
    std::string odd = LzwCompress("12345");
    for (char& c : odd) c = static_cast<char>(static_cast<std::uint8_t>(c) - 233);
    EXPECT_THROW(UnscrambleText(Cells(), odd, 3), DamagedDataError);
    EXPECT_THROW(UnscrambleText(Cells(), "", 3), DamagedDataError);
}

TEST(DeriveCipherKey, IsRepeatableDiffersByKindAndFitsTheBlowfishDesign) {
    const std::string key1 = DeriveCipherKey(Cells(), "correct horse", 1);
    const std::string key2 = DeriveCipherKey(Cells(), "correct horse", 2);
    EXPECT_EQ(DeriveCipherKey(Cells(), "correct horse", 1), key1);
    EXPECT_NE(key1, key2);
    EXPECT_EQ(DeriveCipherKey(Cells(), "x", 3), "");
    testing::TestRandom random(43);
    for (int i = 0; i < 20; ++i) {
        // Passwords are 1 to 32 printable characters from '!' to '~', and keys of both kinds stay
        // within the 56 bytes Blowfish takes at most.
        const std::string password = testing::RandomBytes(random, 1 + random.Below(32), 94, 33);
        for (int kind : {1, 2}) {
            const std::string key = DeriveCipherKey(Cells(), password, kind);
            EXPECT_GE(key.size(), 1u);
            EXPECT_LE(key.size(), 56u);
        }
    }
    // When longer than 56 characters, the key is the first 56 of the scrambled text, reversed.
    const std::string twice = ScrambleText(Cells(), ScrambleText(Cells(), "correct horse", 1), 1);
    ASSERT_GT(twice.size(), 56u);
    // The reverse iterators from rend()-56 to rend() walk indices 55 down to 0.
    EXPECT_EQ(key1, std::string(twice.rend() - 56, twice.rend()));
}

}  // namespace
}  // namespace dorvane
