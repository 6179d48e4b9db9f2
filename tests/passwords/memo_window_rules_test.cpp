/*
 * Tests the rules behind the memo window that work on values alone: which records count as used,
 * case-insensitive search, the copy-all text, parsing and generating random passwords, and
 * trimming clipboard text. Each call takes records or text and returns a value, with no files or
 * state involved.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/state/MemoRecords.h"
#include "passwords/Clipboard.h"
#include "passwords/MemoWindowRules.h"

namespace dorvane {
namespace {

TEST(MemoWindowRules, ARecordIsUsedWhenAFieldHoldsMoreThanBlanks) {
    MemoRecords r;
    r.MemoPasswords[0] = "   ";
    r.MemoAccounts[1] = "  x";
    r.MemoDescriptions[2] = "d";
    EXPECT_FALSE(RecordUsed(r, 0));
    EXPECT_TRUE(RecordUsed(r, 1));
    EXPECT_TRUE(RecordUsed(r, 2));
    EXPECT_TRUE(AnyRecordUsed(r));
    EXPECT_FALSE(AnyRecordUsed(MemoRecords{}));
}

TEST(MemoWindowRules, SearchFindsTheFirstRecordContainingTheTextInAnyCase) {
    MemoRecords r;
    r.MemoDescriptions[4] = "xxABCxx";
    r.MemoAccounts[9] = "abc";
    r.MemoPasswords[12] = "Caf\xe9";  // e acute
    r.MemoAccounts[20] = "\xc6THER";  // capital AE
    EXPECT_EQ(FindRecord(r, "abc"), 4);
    EXPECT_EQ(FindRecord(r, "bCx"), 4);
    // Empty search text matches record 0 even though that record is empty.
    EXPECT_EQ(FindRecord(r, ""), 0);
    EXPECT_EQ(FindRecord(r, "CAF\xc9"), 12);
    EXPECT_EQ(FindRecord(r, "\xe6th"), 20);
    EXPECT_EQ(FindRecord(r, "nowhere"), std::nullopt);
}

// Records are numbered from one, field text is trimmed, blank-only records are left out, and no
// records give an empty string with no title.
TEST(MemoWindowRules, CopyAllListsUsedRecordsByNumber) {
    MemoRecords r;
    r.MemoPasswords[2] = "  pw3 ";
    r.MemoAccounts[2] = "acc3";
    r.MemoDescriptions[9] = "only a description";
    r.MemoPasswords[30] = "    ";  // blanks only: not used
    EXPECT_EQ(CopyAllText(r),
              "*** Dorvane PASSWORD MEMO ***\r\n\r\n\r\n"
              "3.\r\n\r\nPassword:\r\npw3\r\n\r\nAccount / ID / "
              "UserName:\r\nacc3\r\n\r\nDescription:\r\n\r\n\r\n\r\n"
              "10.\r\n\r\nPassword:\r\n\r\n\r\nAccount / ID / UserName:\r\n\r\n\r\nDescription:\r\nonly a "
              "description\r\n\r\n\r\n");
    EXPECT_EQ(CopyAllText(MemoRecords{}), "");
}

TEST(MemoWindowRules, RandomLengthIsRoundedAndMustBe1To256) {
    const std::map<std::string, std::optional<int>> answers{
        {"1", 1},
        {"256", 256},
        {"12", 12},
        {"1.5", 2},
        {"256.5", 256},
        {" 7 chars", 7},
        {"0", std::nullopt},
        {"0.3", std::nullopt},
        {"0.5", std::nullopt},
        {"256.6", std::nullopt},
        {"257", std::nullopt},
        {"-4", std::nullopt},
        {"abc", std::nullopt},
        {"1e9", std::nullopt},
    };
    for (const auto& [answer, length] : answers) EXPECT_EQ(RandomPasswordLength(answer), length) << answer;
}

TEST(MemoWindowRules, RandomPasswordIsLettersAndDigitsEquallyLikely) {
    EXPECT_EQ(RandomMemoPassword(1).size(), 1u);
    EXPECT_EQ(RandomMemoPassword(256).size(), 256u);
    // Two 32-character draws being equal is vanishingly unlikely, so a difference shows the output
    // is not fixed.
    EXPECT_NE(RandomMemoPassword(32), RandomMemoPassword(32));

    // 62 characters, 4000 draws each expected (one standard deviation about 63). A byte taken
    // modulo 62 would favour the first eight characters by a quarter.
    std::map<char, int> counts;
    for (int i = 0; i < 1000; ++i)
        for (char c : RandomMemoPassword(248)) ++counts[c];
    // All 62 letters and digits turn up across the 248000 characters drawn.
    ASSERT_EQ(counts.size(), 62u);
    for (const auto& [c, n] : counts) {
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
        EXPECT_NEAR(n, 4000, 400) << c;
    }
}

// Blanks are trimmed first, then the text is cut to 256 characters; text of blanks alone becomes
// empty.
TEST(MemoWindowRules, ClipboardTextIsTrimmedThenCut) {
    EXPECT_EQ(ClipboardPasteText("   " + std::string(300, 'c') + "  "), std::string(256, 'c'));
    EXPECT_EQ(ClipboardPasteText("  two words  "), "two words");
    EXPECT_EQ(ClipboardPasteText("     "), "");
}

}  // namespace
}  // namespace dorvane
