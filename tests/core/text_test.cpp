/*
 * Tests for text helpers: blank trimming, ASCII-only case changes, clock-seeded random strings,
 * system-extension lookup, folder-name and digit-group formatting, and plural and month words. Two
 * of the formatters take their argument by reference and change it, so each such case checks both
 * the returned text and the changed argument. `RandomAlnum` is tested under a fixed clock set
 * through `SetClockForTests`, and the clock is released again before the assertions.
 */
#include <gtest/gtest.h>

#include "core/State.h"
#include "core/Text.h"
#include "platform/Clock.h"

namespace dorvane {
namespace {

TEST(Text, TrimRemovesBlanksOnlyAndCaseChangesTouchAsciiLettersOnly) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    // Tabs are not blanks for `Trim`; only spaces are removed.
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(Trim("   "), "");
    // Bytes above 127, such as 0xE9 and 0xC9, pass through unchanged; only a–z and A–Z change
    // case.
    EXPECT_EQ(UCase("ab\xE9z/1"), "AB\xE9Z/1");
    EXPECT_EQ(LCase("AB\xC9Z/1"), "ab\xC9z/1");
}

// The output depends on the seed and the clock's second: the same seed in the same second gives
// the same text, while a different seed or the next second gives a different one.
TEST(Text, RandomAlnumRepeatsForTheSameSeedInTheSameSecond) {
    State st;
    SetClockForTests(LocalDateTime{2005, 3, 7, 14, 5, 9});
    const std::string first = RandomAlnum(st, 40, 7);
    st.Random.Rnd();  // whatever ran in between does not matter: the generator is reset
    const std::string again = RandomAlnum(st, 40, 7);
    const std::string otherSeed = RandomAlnum(st, 40, 8);
    SetClockForTests(LocalDateTime{2005, 3, 7, 14, 5, 10});
    const std::string nextSecond = RandomAlnum(st, 40, 7);
    // Passing nullopt hands the clock back, so later tests read the real time.
    SetClockForTests(std::nullopt);

    EXPECT_EQ(first, again);
    EXPECT_NE(first, otherSeed);
    EXPECT_NE(first, nextSecond);
    ASSERT_EQ(first.size(), 40u);
    for (char c : first) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    EXPECT_EQ(RandomAlnum(st, 0, 7), "");
}

TEST(Text, DrawAlnumKeepsOnlyLettersAndDigitsOfTheSequence) {
    RuntimeRandom random;
    // 500 characters is long enough that digits, capitals and small letters all appear.
    const std::string text = DrawAlnum(random, 500);
    ASSERT_EQ(text.size(), 500u);
    for (char c : text) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    int digits = 0, upper = 0, lower = 0;
    for (char c : text) {
        digits += std::isdigit(static_cast<unsigned char>(c)) ? 1 : 0;
        upper += std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
        lower += std::islower(static_cast<unsigned char>(c)) ? 1 : 0;
    }
    EXPECT_GT(digits, 0);
    EXPECT_GT(upper, 0);
    EXPECT_GT(lower, 0);

    // The draw continues the generator's sequence: a second draw differs from the first.
    EXPECT_NE(DrawAlnum(random, 500), text);
}

TEST(Text, SystemExtensionsAreASubstringSearch) {
    const struct {
        const char* ext;
        bool expected;
    } cases[] = {
        {"dll", true},  {"vxd", true},  {"pwa", true},  {"386", true},
        {"", true},     {"ll", true},   {"t*d", true},  // spans two entries
        {"DLL", false}, {"exe", false}, {"txt", false}, {"dlls", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSystemExtension(c.ext), c.expected) << c.ext;
}

// The argument is recased to a capital followed by small letters, and the result wraps it in angle
// brackets. At 21 characters the result is bracketed, but at 22 it is "THE", although the argument
// is still recased.
TEST(Text, FormatFolderNameLowersInPlaceAndBracketsShortNames) {
    const struct {
        const char* in;
        const char* result;
        const char* changed;
    } cases[] = {
        {"MY PRIVATE DATA", "<My private data>", "My private data"},
        {"x", "<X>", "X"},
        {"", "<>", ""},
        {"ABCDEFGHIJKLMNOPQRSTU", "<Abcdefghijklmnopqrstu>", "Abcdefghijklmnopqrstu"},  // 21
        {"ABCDEFGHIJKLMNOPQRSTUV", "THE", "Abcdefghijklmnopqrstuv"},                    // 22
        // The name is shown as the windows show names: one that is not UTF-8 is marked.
        {"U+0041", "<U+0041>", "U+0041"},
        {"CAF\xC9", "<Caf\xC9 <not UTF-8>>", "Caf\xC9"},
    };
    for (const auto& c : cases) {
        std::string name = c.in;
        EXPECT_EQ(FormatFolderName(name), c.result) << c.in;
        EXPECT_EQ(name, c.changed) << c.in;
    }
}

// "1234567" is grouped from the right as 1 / 234 / 567, giving "1,234,567". Three or fewer digits
// get no comma, and surrounding blanks are first trimmed from the argument itself.
TEST(Text, FormatThousandsTrimsInPlaceAndGroupsByThree) {
    const struct {
        const char* in;
        const char* result;
        const char* trimmed;
    } cases[] = {
        {"1234567", "1,234,567", "1234567"},
        {"1000", "1,000", "1000"},
        {"123456", "123,456", "123456"},
        {" 12345 ", "12,345", "12345"},
        {"  999", "999", "999"},
        {"0", "0", "0"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        std::string digits = c.in;
        EXPECT_EQ(FormatThousands(digits), c.result) << c.in;
        EXPECT_EQ(digits, c.trimmed) << c.in;
    }
}

TEST(Text, PluralAndMonthNames) {
    EXPECT_EQ(PluralS(1), "");
    // Only 1 gives the empty suffix; zero, negative and large counts all give "s". Month numbers
    // outside 1 to 12 give an empty name.
    for (long n : {0L, 2L, -1L, 16000L}) EXPECT_EQ(PluralS(n), "s") << n;
    EXPECT_EQ(MonthName(1), "January");
    EXPECT_EQ(MonthName(9), "September");
    EXPECT_EQ(MonthName(12), "December");
    EXPECT_EQ(MonthName(0), "");
    EXPECT_EQ(MonthName(13), "");
}

}  // namespace
}  // namespace dorvane
