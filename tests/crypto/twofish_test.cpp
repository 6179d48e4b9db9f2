/*
 * Tests the Twofish cipher in both its forms. With plain additions it must match the published
 * vectors, while the default stored form skips the steps whose sums overflow and must still invert
 * and give its own known blocks. Other tests pin how FitKey trims or pads a key, how EncryptFramed
 * prefixes the length and fills with zeros to whole blocks, and which inputs DecryptFramed and
 * EncryptFramed refuse.
 */
#include <gtest/gtest.h>

#include "TestBytes.h"
#include "crypto/CryptoErrors.h"
#include "crypto/TwofishCipher.h"

namespace dorvane {
namespace {

using testing::FromHex;
using testing::ToHex;

// Takes the text by value and enciphers each 16-byte block in place, so the size must be a
// multiple of 16 for the last block to be whole.
std::string EncipherBlocks(TwofishCipher& cipher, std::string text) {
    for (std::size_t at = 0; at < text.size(); at += 16)
        cipher.EncipherBlock(reinterpret_cast<std::uint8_t*>(text.data() + at));
    return text;
}

std::string DecipherBlocks(TwofishCipher& cipher, std::string text) {
    for (std::size_t at = 0; at < text.size(); at += 16)
        cipher.DecipherBlock(reinterpret_cast<std::uint8_t*>(text.data() + at));
    return text;
}

TEST(TwofishCipher, PublishedVectorsWithPlainAdditions) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } vectors[] = {
        {"00000000000000000000000000000000", "00000000000000000000000000000000",
         "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
        {"000102030405060708090A0B0C0D0E0F", "000102030405060708090A0B0C0D0E0F",
         "9FB63337151BE9C71306D159EA7AFAA4"},
        {"000102030405060708090A0B0C0D0E0F1011121314151617", "000102030405060708090A0B0C0D0E0F",
         "95ACCC625366547617F8BE4373D10CD7"},
        {"0123456789ABCDEFFEDCBA98765432100011223344556677", "00000000000000000000000000000000",
         "CFD1D2E5A9BE9CDF501F13B892BD2248"},
        {"000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
         "000102030405060708090A0B0C0D0E0F", "8EF0272C42DB838BCF7B07AF0EC30F38"},
        {"0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF",
         "00000000000000000000000000000000", "37527BE0052334B89F0CFCCAE87CFA20"},
    };
    for (const auto& v : vectors) {
        // A fresh cipher for each vector keeps any key schedule from carrying over; the keys are
        // 16, 24 and 32 bytes and go straight to ApplyFittedKey.
        TwofishCipher cipher(InitCipherTables(), TwofishCipher::Additions::PlainAdditions);
        cipher.ApplyFittedKey(FromHex(v.key));
        const std::string sealed = EncipherBlocks(cipher, FromHex(v.plain));
        EXPECT_EQ(ToHex(sealed), v.cipher) << v.key;
        EXPECT_EQ(ToHex(DecipherBlocks(cipher, sealed)), v.plain) << v.key;
    }
}

TEST(TwofishCipher, FitsKeysByItsOwnRules) {
    const std::string key(40, '\0');
    std::string source;
    for (int i = 0; i < 40; ++i) source.push_back(static_cast<char>('A' + i));
    const struct {
        std::size_t given;
        std::size_t kept;  // bytes of the given key used
        std::size_t fitted;
    } cases[] = {
        {1, 1, 32},   {8, 8, 32},   {9, 8, 8},    {15, 8, 8},   {16, 16, 32}, {17, 16, 16}, {23, 16, 16},
        {24, 24, 32}, {25, 24, 24}, {31, 24, 24}, {32, 32, 32}, {33, 32, 32}, {40, 32, 32},
    };
    // Exactly 8, 16, 24 or 32 bytes, and anything shorter than 8, are zero-filled to 32; lengths
    // between those steps are cut down to the step below and stay that long, so 12 bytes keep
    // their first 8 and 20 their first 16, and more than 32 keep the first 32.
    for (const auto& c : cases) {
        const std::string fitted = TwofishCipher::FitKey(source.substr(0, c.given));
        std::string expected = source.substr(0, c.kept);
        expected.resize(c.fitted, '\0');
        EXPECT_EQ(fitted, expected) << c.given;
    }
    EXPECT_THROW(TwofishCipher::FitKey(""), InvalidCipherArgument);
}

TEST(TwofishCipher, KeysThatFitAlikeEncipherAlike) {
    TwofishCipher a(InitCipherTables());
    TwofishCipher b(InitCipherTables());
    // Both keys fit to their first 8 bytes, "12345678", so the outputs match; a 56-byte key
    // likewise fits to its first 32.
    EXPECT_EQ(a.EncryptFramed("same text", "12345678X"), b.EncryptFramed("same text", "12345678ABCDEFG"));
    std::string key56(56, 'x');
    for (int i = 0; i < 56; ++i) key56[i] = static_cast<char>(33 + i);
    EXPECT_EQ(a.EncryptFramed("same text", key56), b.EncryptFramed("same text", key56.substr(0, 32)));
    // A 16-byte key is used whole and padded to 32, so a change in its last byte reaches the key
    // schedule.
    EXPECT_NE(a.EncryptFramed("same text", "0123456789abcdef"),
              b.EncryptFramed("same text", "0123456789abcdeg"))
        << "a 16-byte key is used whole";
}

TEST(TwofishCipher, FramesWithTheLengthAndZeroFill) {
    TwofishCipher cipher(InitCipherTables());
    const std::string key = "framing";
    const struct {
        std::size_t length;
        std::size_t framed;
    } cases[] = {{0, 16}, {12, 16}, {13, 32}, {28, 32}, {29, 48}};
    for (const auto& c : cases) {
        const std::string text(c.length, 'z');
        const std::string sealed = cipher.EncryptFramed(text, key);
        ASSERT_EQ(sealed.size(), c.framed) << c.length;
        std::string plain = DecipherBlocks(cipher, sealed);
        // The frame starts with the length's low byte and three NULs (these lengths are all below
        // 256), then the text, then NULs up to a multiple of 16: 12 bytes give 4 + 12 = 16, 13
        // give 17 and so 32, 29 give 33 and so 48.
        std::string expected = {static_cast<char>(c.length), 0, 0, 0};
        expected += text;
        expected.resize(c.framed, '\0');
        EXPECT_EQ(plain, expected) << c.length;
        EXPECT_EQ(cipher.DecryptFramed(sealed, key), text) << "exactly the stored count of bytes";
    }
}

TEST(TwofishCipher, SkippedStepsMakeItDifferFromThePublishedCipherAndStillInvert) {
    // With sums of random words about a quarter of the steps overflow, so nearly every key and
    // block meets the skip rule; deciphering must skip exactly the same steps.
    testing::TestRandom rng(5);
    int differing = 0;
    for (int i = 0; i < 100; ++i) {
        // Keys of 8, 16, 24 or 32 bytes go unfitted to ApplyFittedKey, and the stored and
        // published ciphers get the same key and block.
        const std::string key = testing::RandomBytes(rng, 8 * (1 + rng.Below(4)));
        const std::string block = testing::RandomBytes(rng, 16);
        TwofishCipher stored(InitCipherTables());
        TwofishCipher published(InitCipherTables(), TwofishCipher::Additions::PlainAdditions);
        stored.ApplyFittedKey(key);
        published.ApplyFittedKey(key);
        const std::string sealed = EncipherBlocks(stored, block);
        if (sealed != EncipherBlocks(published, block)) ++differing;
        EXPECT_EQ(DecipherBlocks(stored, sealed), block);
    }
    // More than 90 of the 100 cases must differ, and each one must still decipher back to its
    // block.
    EXPECT_GT(differing, 90);
}

TEST(TwofishCipher, StoredCipherGivesItsKnownBlocksForEveryFittedLength) {
    // Worked out apart from this code, from the round and key-schedule steps with overflowing steps
    // skipped whole (no Xor, no rotation) and the subkey counter moving on. A round trip cannot pin
    // this: a skip that still rotated, or a sum that wrapped, would invert just as well.
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"key", "sixteen byte blk", "D3BA2BFB5FC6640E259BDDE6D4129BBA"},           // 32 bytes
        {"twelve bytes", "Dorvane settings", "91AB325F345424B91EF83506671350BC"},  // first 8
        {"twenty bytes of key!", "000102030405060708090A0B0C0D0E0F",               // first 16
         "33DCD2D5E69EDA462B02DD6470CE5349"},
        {"a key of twenty-eight bytes.", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",  // first 24
         "D4D375D6FEE5A17EC7B0D3C52F48868D"},
    };
    for (const auto& c : cases) {
        // Only a 32-character plain is read as hex; the others are taken as their 16 raw
        // characters.
        const std::string plain = std::string_view(c.plain).size() == 32 ? FromHex(c.plain) : c.plain;
        TwofishCipher stored(InitCipherTables());
        TwofishCipher published(InitCipherTables(), TwofishCipher::Additions::PlainAdditions);
        stored.ApplyFittedKey(TwofishCipher::FitKey(c.key));
        published.ApplyFittedKey(TwofishCipher::FitKey(c.key));
        const std::string sealed = EncipherBlocks(stored, plain);
        EXPECT_EQ(ToHex(sealed), c.cipher) << c.key;
        // Differing from the published cipher shows each case met at least one skipped step, so
        // the known block really tests the skip rule.
        EXPECT_NE(sealed, EncipherBlocks(published, plain)) << c.key << ": no step was skipped";
        EXPECT_EQ(DecipherBlocks(stored, sealed), plain) << c.key;
    }
}

TEST(TwofishCipher, RandomRoundTripsOfEveryKeyLength) {
    testing::TestRandom rng(7);
    for (int i = 0; i < 150; ++i) {
        const std::string key = testing::RandomBytes(rng, 1 + rng.Below(60));
        const std::string text = testing::RandomBytes(rng, rng.Below(200));
        TwofishCipher writer(InitCipherTables());
        TwofishCipher reader(InitCipherTables());
        // Writer and reader are separate instances, so decryption works from the key alone, here
        // with keys of 1 to 60 bytes and texts of 0 to 199 bytes.
        EXPECT_EQ(reader.DecryptFramed(writer.EncryptFramed(text, key), key), text);
    }
}

TEST(TwofishCipher, RefusesTextsThatDoNotFitTheirFraming) {
    TwofishCipher cipher(InitCipherTables());
    // A size of 0, or one that is no multiple of 16, cannot be framed output.
    for (std::size_t size : {0, 4, 15, 17, 33})
        EXPECT_THROW(cipher.DecryptFramed(std::string(size, 'c'), "key"), CipherLengthError) << size;
    const std::string sealed = cipher.EncryptFramed("twelve bytes", "right key");
    EXPECT_THROW(cipher.DecryptFramed(sealed, "wrong key"), CipherLengthError);
    EXPECT_THROW(cipher.EncryptFramed("text", ""), InvalidCipherArgument);
    try {
        cipher.DecryptFramed(sealed, "wrong key");
    } catch (const CipherLengthError& e) {
        // A wrong key is reported with the number ErrTwofishResult.
        EXPECT_EQ(e.Number(), ErrTwofishResult);
    }
}

}  // namespace
}  // namespace dorvane
