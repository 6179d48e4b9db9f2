/*
 * Tests the Blowfish block cipher built on the shared start tables. Fixed key, plain and cipher
 * triples go through the block function in both directions. The padded whole-message calls are
 * then checked for their length, their padding bytes, refused keys and lengths, and random round
 * trips. Every case keys a new BlowfishCipher, because InstancesAreKeyedOnce shows that keying an
 * instance a second time adds to its first keying. EncipherOneBlock lets the padding tests rebuild
 * the expected last block from the block function alone.
 */
#include <gtest/gtest.h>

#include "TestBytes.h"
#include "crypto/BlowfishCipher.h"
#include "crypto/CryptoErrors.h"

namespace dorvane {
namespace {

using testing::FromHex;
using testing::ToHex;

// Reads eight hexadecimal digits as one 32-bit word, with the first digit most significant, so
// "01234567" gives 0x01234567.
std::uint32_t Word(std::string_view hex8) {
    return static_cast<std::uint32_t>(std::stoul(std::string(hex8), nullptr, 16));
}

// For each vector a fresh cipher is keyed and the left and right halves are enciphered as two
// words. The halves must match the expected cipher text, and the same instance must then decipher
// them back to the plain words.
TEST(BlowfishCipher, PublishedVectorsWithThePublishedTables) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    };
    for (const auto& v : vectors) {
        BlowfishCipher cipher(InitCipherTables());
        cipher.ApplyKey(FromHex(v.key));
        const std::string plain = v.plain;
        // The 16 digits split into the left word (digits 0 to 7) and the right word (digits 8 to
        // 15).
        std::uint32_t l = Word(plain.substr(0, 8));
        std::uint32_t r = Word(plain.substr(8, 8));
        cipher.EncipherBlock(l, r);
        EXPECT_EQ(l, Word(std::string_view(v.cipher).substr(0, 8))) << v.key;
        EXPECT_EQ(r, Word(std::string_view(v.cipher).substr(8, 8))) << v.key;
        cipher.DecipherBlock(l, r);
        EXPECT_EQ(l, Word(plain.substr(0, 8)));
        EXPECT_EQ(r, Word(plain.substr(8, 8)));
    }
}

// The cipher text of one 8-byte block under key, by the block function alone.
std::string EncipherOneBlock(std::string_view block, std::string_view key) {
    BlowfishCipher cipher(InitCipherTables());
    cipher.ApplyKey(key);
    // Bytes 0 to 3 become l and bytes 4 to 7 become r, most significant first, by way of ToHex and
    // Word. The loop below unpacks them the same way: byte i of l is l >> (24 - 8i), so i = 0
    // takes the top byte, and the char cast keeps only the low 8 bits.
    std::uint32_t l = Word(ToHex(block.substr(0, 4)));
    std::uint32_t r = Word(ToHex(block.substr(4, 4)));
    cipher.EncipherBlock(l, r);
    char out[8];
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<char>(l >> (24 - 8 * i));
        out[4 + i] = static_cast<char>(r >> (24 - 8 * i));
    }
    return std::string(out, 8);
}

// Padding appends n bytes of value n, with n from 1 to 8, so a length that is a multiple of 8
// gains a whole block. For example, 7 bytes get one 0x01, and 10 bytes leave "89" plus six 0x06
// for 16 bytes in all. The last sealed block must equal the block function's output on that padded
// block, which holds only if it does not depend on earlier blocks.
TEST(BlowfishCipher, PadsWithTheCountOfAddedBytes) {
    const std::string key = "padding key";
    const struct {
        std::string text;
        std::string lastBlockPlain;
        std::size_t size;
    } cases[] = {
        {"", std::string(8, '\x08'), 8},
        {"1234567", "1234567\x01", 8},
        {"0123456789abcdef", std::string(8, '\x08'), 24},
        {"0123456789", std::string("89") + std::string(6, '\x06'), 16},
    };
    for (const auto& c : cases) {
        BlowfishCipher cipher(InitCipherTables());
        const std::string sealed = cipher.EncryptPadded(c.text, key);
        ASSERT_EQ(sealed.size(), c.size) << c.text;
        EXPECT_EQ(sealed.substr(sealed.size() - 8), EncipherOneBlock(c.lastBlockPlain, key)) << c.text;
        // A separate reader, since the writer is already keyed.
        BlowfishCipher reader(InitCipherTables());
        EXPECT_EQ(reader.DecryptPadded(sealed, key), c.text);
    }
}

// A final byte of 9 or 0 lies outside 1..8, so DecryptPadded returns the whole block as it is,
// neither trimming it nor refusing it.
TEST(BlowfishCipher, LastCodeAboveEightIsNotPadding) {
    const std::string key = "k";
    const std::string block = "abcdefg\x09";
    BlowfishCipher reader(InitCipherTables());
    EXPECT_EQ(reader.DecryptPadded(EncipherOneBlock(block, key), key), block);
    BlowfishCipher zero(InitCipherTables());
    const std::string endsInZero = std::string("abcdefg") + '\0';
    EXPECT_EQ(zero.DecryptPadded(EncipherOneBlock(endsInZero, key), key), endsInZero);
}

// Two fresh instances with one key agree. A second call on a then keys it again on top of its
// first keying, so its output differs.
TEST(BlowfishCipher, InstancesAreKeyedOnce) {
    const std::string key = "same key";
    BlowfishCipher a(InitCipherTables());
    BlowfishCipher b(InitCipherTables());
    const std::string first = a.EncryptPadded("text", key);
    EXPECT_EQ(b.EncryptPadded("text", key), first);
    EXPECT_NE(a.EncryptPadded("text", key), first) << "a second keying compounds the first";
}

// Keys of 0 and 57 bytes throw InvalidCipherArgument, while 56 bytes, the longest accepted,
// round-trips. Cipher texts that are empty or not a multiple of 8 long throw CipherLengthError.
TEST(BlowfishCipher, RefusesKeysAndCipherTextsNoCallerPasses) {
    BlowfishCipher cipher(InitCipherTables());
    EXPECT_THROW(cipher.EncryptPadded("x", ""), InvalidCipherArgument);
    EXPECT_THROW(cipher.EncryptPadded("x", std::string(57, 'k')), InvalidCipherArgument);
    for (std::size_t size : {0, 7, 9, 12}) {
        BlowfishCipher reader(InitCipherTables());
        EXPECT_THROW(reader.DecryptPadded(std::string(size, 'c'), "key"), CipherLengthError) << size;
    }
    BlowfishCipher longest(InitCipherTables());
    const std::string key56(56, 'q');
    BlowfishCipher reader(InitCipherTables());
    EXPECT_EQ(reader.DecryptPadded(longest.EncryptPadded("kept", key56), key56), "kept");
}

// Keys of 1 to 56 random bytes and texts of 0 to 299 bytes come from a fixed seed. The sealed
// length is checked to be a multiple of 8 in each case.
TEST(BlowfishCipher, RandomRoundTrips) {
    testing::TestRandom rng(11);
    for (int i = 0; i < 200; ++i) {
        const std::string key = testing::RandomBytes(rng, 1 + rng.Below(56));
        const std::string text = testing::RandomBytes(rng, rng.Below(300));
        BlowfishCipher writer(InitCipherTables());
        BlowfishCipher reader(InitCipherTables());
        const std::string sealed = writer.EncryptPadded(text, key);
        EXPECT_EQ(sealed.size() % 8, 0u);
        EXPECT_EQ(reader.DecryptPadded(sealed, key), text);
    }
}

}  // namespace
}  // namespace dorvane
