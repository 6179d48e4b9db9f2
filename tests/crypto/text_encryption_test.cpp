/*
 * Tests EncryptText and DecryptText, which chain the Twofish and Blowfish ciphers with two keys
 * that DeriveCipherKey builds from one password. Each mode picks which cipher runs first and which
 * key each one gets. The output is repeatable with no salt, its size matches EncryptedTextLength,
 * and wrong passwords or cut text raise CipherLengthError.
 */
#include <gtest/gtest.h>

#include "CryptoState.h"
#include "TestBytes.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "crypto/BlowfishCipher.h"
#include "crypto/CryptoErrors.h"
#include "crypto/Scramble.h"
#include "crypto/TextEncryption.h"
#include "crypto/TwofishCipher.h"

namespace dorvane {
namespace {

const CipherState& Cells() {
    return CipherOf(testing::TablesState());
}

TEST(EncryptText, EmptyTextIsOneTwofishBlockAndOneBlockOfPadding) {
    const std::string sealed = EncryptText(Cells(), "", "password", 1);
    // Twofish frames even an empty text into one 16-byte block, and the outer Blowfish padding
    // adds one 8-byte block: 16 + 8 = 24.
    EXPECT_EQ(sealed.size(), 24u);
    EXPECT_EQ(DecryptText(Cells(), sealed, "password", 1), "");
}

TEST(EncryptText, ModesChooseTheOrderOfTheCiphersAndTheirKeys) {
    const std::string key1 = DeriveCipherKey(Cells(), "pass phrase", 1);
    const std::string key2 = DeriveCipherKey(Cells(), "pass phrase", 2);
    const std::string text = "a settings record";
    const auto blowfish = [](std::string_view t, std::string_view k) {
        return BlowfishCipher(InitCipherTables()).EncryptPadded(t, k);
    };
    const auto twofish = [](std::string_view t, std::string_view k) {
        return TwofishCipher(InitCipherTables()).EncryptFramed(t, k);
    };
    // Mode 1 runs Twofish with key 2 and then Blowfish with key 1, mode 2 swaps the ciphers, and
    // mode 3 keeps mode 1's order with the keys swapped; each lambda builds a new cipher, so no
    // state carries between calls.
    EXPECT_EQ(EncryptText(Cells(), text, "pass phrase", 1), blowfish(twofish(text, key2), key1));
    EXPECT_EQ(EncryptText(Cells(), text, "pass phrase", 2), twofish(blowfish(text, key2), key1));
    EXPECT_EQ(EncryptText(Cells(), text, "pass phrase", 3), blowfish(twofish(text, key1), key2));
}

TEST(EncryptText, SizesRepeatabilityAndRoundTrips) {
    testing::TestRandom random(61);
    for (int i = 0; i < 25; ++i) {
        const std::string text = testing::RandomBytes(random, random.Below(300));
        const std::string password = testing::RandomBytes(random, 1 + random.Below(32), 94, 33);
        for (int mode : {1, 2, 3}) {
            const std::string sealed = EncryptText(Cells(), text, password, mode);
            // The outer cipher sets the block size: Twofish's 16 bytes in mode 2, Blowfish's 8 in
            // modes 1 and 3.
            EXPECT_EQ(sealed.size() % (mode == 2 ? 16 : 8), 0u);
            EXPECT_EQ(sealed.size(), EncryptedTextLength(text.size(), mode)) << mode << " " << text.size();
            if (mode != 2) {
                EXPECT_GE(sealed.size(), 24u);
            }
            EXPECT_EQ(EncryptText(Cells(), text, password, mode), sealed) << "no salt, no random padding";
            EXPECT_EQ(DecryptText(Cells(), sealed, password, mode), text) << mode;
        }
    }
}

TEST(EncryptText, OtherModesGiveNothing) {
    for (int mode : {0, 4, 9}) {
        EXPECT_EQ(EncryptText(Cells(), "text", "password", mode), "");
        EXPECT_EQ(EncryptedTextLength(4, mode), 0u);
        EXPECT_EQ(DecryptText(Cells(), "0123456789abcdef01234567", "password", mode), "");
    }
}

TEST(DecryptText, WrongPasswordOrDamagedTextIsRefusedNotFatal) {
    const std::string sealed = EncryptText(Cells(), "memo field", "right", 1);
    EXPECT_THROW(DecryptText(Cells(), sealed, "wrong", 1), CipherLengthError);
    // 20 bytes is no multiple of 8, and 16 bytes is below the 24 that even an empty text gives in
    // mode 3.
    EXPECT_THROW(DecryptText(Cells(), sealed.substr(0, 20), "right", 1), CipherLengthError);
    EXPECT_THROW(DecryptText(Cells(), sealed.substr(0, 16), "right", 3), CipherLengthError);
    EXPECT_THROW(DecryptText(Cells(), "", "right", 2), CipherLengthError);
}

}  // namespace
}  // namespace dorvane
