/*
 * Tests the byte-adding cipher over scrambled text, and the password digest. ByteAddEncrypt
 * scrambles the text and the key in the given mode, then adds key bytes modulo 256, restarting the
 * key at its first byte on each call; ByteSubDecrypt reverses this for modes 3 and 4. Mode 2 seals
 * but gives nothing back, and other modes give empty output or InvalidCipherArgument. The digest
 * tests fix the output for kinds 1 and 2 and check that number text does not follow the locale's
 * decimal separator.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "CryptoState.h"
#include "TestBytes.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "crypto/ByteCipher.h"
#include "crypto/CryptoErrors.h"
#include "crypto/FileHeader.h"
#include "crypto/Scramble.h"
#include "support/DecimalCommaLocale.h"

namespace dorvane {
namespace {

TEST(ByteCipher, ReversibleModesRoundTrip) {
    CipherState cells = testing::FreshCipherCells();
    testing::TestRandom random(51);
    for (int i = 0; i < 30; ++i) {
        const std::string text = testing::RandomBytes(random, 1 + random.Below(300));
        const std::string key = testing::RandomBytes(random, 1 + random.Below(40));
        for (int mode : {3, 4}) {
            const std::string sealed = ByteAddEncrypt(cells, text, key, mode);
            EXPECT_EQ(ByteSubDecrypt(cells, sealed, key, mode), text) << mode;
        }
    }
}

// The sealed text is rebuilt by hand as sealed[i] = (t[i] + k[i mod k.size()]) mod 256, with t and
// k scrambled in mode 4; for example, t[i] = 250 and k = 10 give 4. The sealed length follows the
// scrambled text, not the plain text.
TEST(ByteCipher, AddsTheScrambledKeyFromItsFirstCharacterOnEveryCall) {
    CipherState cells = testing::FreshCipherCells();
    const std::string text = "a memo field of some length, longer than its key";
    const std::string key = "pw";
    const std::string t = ScrambleText(cells, text, 4);
    const std::string k = ScrambleText(cells, key, 4);
    ASSERT_LT(k.size(), t.size());
    const std::string sealed = ByteAddEncrypt(cells, text, key, 4);
    ASSERT_EQ(sealed.size(), t.size());
    for (std::size_t i = 0; i < t.size(); ++i)
        EXPECT_EQ(static_cast<std::uint8_t>(sealed[i]),
                  (static_cast<std::uint8_t>(t[i]) + static_cast<std::uint8_t>(k[i % k.size()])) % 256)
            << i;
    // A second call gives the same bytes, so the key index starts again at 0 on each call.
    EXPECT_EQ(ByteAddEncrypt(cells, text, key, 4), sealed) << "the key position does not carry over";

    // A key longer than the text uses only its first scrambled characters.
    const std::string longKey(200, 'K');
    // With a 200-byte key, the last sealed byte uses key byte ts.size() - 1, so the key is read
    // from its start and the rest is unused.
    const std::string kl = ScrambleText(cells, longKey, 3);
    const std::string ts = ScrambleText(cells, "short", 3);
    ASSERT_GT(kl.size(), ts.size());
    const std::string sealedShort = ByteAddEncrypt(cells, "short", longKey, 3);
    EXPECT_EQ(static_cast<std::uint8_t>(sealedShort.back()),
              (static_cast<std::uint8_t>(ts.back()) + static_cast<std::uint8_t>(kl[ts.size() - 1])) % 256);
}

// For mode 9, encrypting returns empty but decrypting throws. In mode 3, empty input and bytes
// that are no stream both throw DamagedDataError from the unscrambling step.
TEST(ByteCipher, OneWayModesDoNotComeBackAndOtherModesAreRefused) {
    CipherState cells = testing::FreshCipherCells();
    const std::string sealed = ByteAddEncrypt(cells, "text", "key", 2);
    EXPECT_FALSE(sealed.empty());
    EXPECT_EQ(ByteSubDecrypt(cells, sealed, "key", 2), "");
    EXPECT_EQ(ByteAddEncrypt(cells, "text", "key", 9), "");
    EXPECT_THROW(ByteSubDecrypt(cells, "abc", "key", 9), InvalidCipherArgument);
    EXPECT_THROW(ByteSubDecrypt(cells, "", "key", 3), DamagedDataError);
    EXPECT_THROW(ByteSubDecrypt(cells, "random bytes that are no stream", "key", 3), DamagedDataError);
}

// The number text is reversed without its point, then character 1 is raised by 17 and character 3
// by 19. So 100 gives "001" with its ends raised, and 0 gives a single raised '0', having no third
// character.
TEST(PasswordDigest, TextOfTheQuotient) {
    EXPECT_EQ(DigestText(100), std::string({static_cast<char>(48 + 17), '0', static_cast<char>(49 + 19)}));
    EXPECT_EQ(DigestText(0), std::string(1, static_cast<char>(48 + 17)));
    // The point is dropped before the text is reversed: "12.5" gives "521", raised at 1 and 3.
    EXPECT_EQ(DigestText(12.5), std::string({static_cast<char>('5' + 17), '2', static_cast<char>('1' + 19)}));
}

// Kinds 1 and 2 are fixed to set strings, so any change in the tables or the digest steps fails
// here. Kinds 0, 3 and 255 throw.
TEST(PasswordDigest, IsFrozenPerKindAndRefusesOtherKinds) {
    const CipherState& cells = CipherOf(testing::TablesState());
    const std::string memo = PasswordDigest(cells, "Secret-7", 1);
    const std::string manager = PasswordDigest(cells, "Secret-7", 2);
    EXPECT_EQ(memo, PasswordDigest(cells, "Secret-7", 1));
    EXPECT_NE(memo, manager);
    EXPECT_NE(memo, PasswordDigest(cells, "Secret-8", 1));
    EXPECT_EQ(memo, "F0H8N0J8R2L5U0P");
    EXPECT_EQ(manager, "D9F6E6L3R5Q0Q4P");
    // Any other kind would give one constant digest that every password matches.
    for (int kind : {0, 3, 255}) EXPECT_THROW(PasswordDigest(cells, "Secret-7", kind), InvalidCipherArgument);
}

// Results are recorded under the "C" locale and then compared under a decimal-comma locale, or the
// test is skipped if no such locale can be made. The header calls are checked as well because they
// read a number with a point.
TEST(PasswordDigest, IsTheSameUnderADecimalCommaLocale) {
    const CipherState& cells = CipherOf(testing::TablesState());
    ASSERT_TRUE(std::setlocale(LC_ALL, "C"));
    const std::string memo = PasswordDigest(cells, "Secret-7", 1);
    const std::string manager = PasswordDigest(cells, "Secret-7", 2);
    const std::string fraction = DigestText(1234.5678);
    Headers headers;
    InitFileHeaders(headers);

    testing::DecimalCommaLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    EXPECT_EQ(PasswordDigest(cells, "Secret-7", 1), memo);
    EXPECT_EQ(PasswordDigest(cells, "Secret-7", 2), manager);
    EXPECT_EQ(DigestText(1234.5678), fraction);
    EXPECT_EQ(FileHeaderVersion("Dorvane_V07.01_"), 701);
    EXPECT_TRUE(VerifyFileHeader(headers, "Dorvane_V07.00_"));
}

}  // namespace
}  // namespace dorvane
