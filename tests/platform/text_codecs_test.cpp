/*
 * Checks the text codecs against tables of expected results. DecodeUtf8 must give the byte length
 * and code point of the first well-formed sequence, or a length of 0 when none starts the input.
 * IsWellFormedUtf8 judges a whole string. HexText must write two lower-case digits per byte, high
 * half first. HexDigitValue must map only 0-9 and a-f and return -1 for anything else.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Hex.h"
#include "platform/Utf8.h"

namespace dorvane {
namespace {

// The edges of each sequence length, and each way a sequence can fail to be one.
TEST(Utf8Test, DecodesTheFirstSequenceOrNone) {
    // A length of 0 means no sequence was accepted. The "z" after the two-byte case shows that
    // bytes after the first sequence are ignored.
    const struct {
        std::string bytes;
        std::size_t length;
        char32_t character;
    } cases[] = {
        {std::string(1, '\0'), 1, 0},
        {"\x7F", 1, 0x7F},
        {"\xC2\x80", 2, 0x80},
        {"\xDF\xBFz", 2, 0x7FF},
        {"\xE0\xA0\x80", 3, 0x800},
        {"\xED\x9F\xBF", 3, 0xD7FF},
        {"\xEE\x80\x80", 3, 0xE000},
        {"\xEF\xBF\xBF", 3, 0xFFFF},
        {"\xF0\x90\x80\x80", 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"", 0, 0},
        {"\x80", 0, 0},              // a continuation byte alone
        {"\xC0\xAF", 0, 0},          // overlong
        {"\xC1\xBF", 0, 0},          // overlong
        {"\xE0\x9F\xBF", 0, 0},      // overlong
        {"\xF0\x8F\xBF\xBF", 0, 0},  // overlong
        {"\xED\xA0\x80", 0, 0},      // surrogate
        {"\xED\xBF\xBF", 0, 0},      // surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0},  // past U+10FFFF
        {"\xE2\x82", 0, 0},          // cut short
        {"\xE2(\xAC", 0, 0},         // continuation missing
        {"\xFF", 0, 0},
    };
    for (const auto& c : cases) {
        char32_t character = 0;
        // The code point is written into character through the reference argument, and the return
        // value is its length.
        const std::size_t length = DecodeUtf8(c.bytes, character);
        EXPECT_EQ(length, c.length) << c.bytes;
        // On a rejection the test asks nothing of character, so the decoder may leave it as it
        // likes.
        if (length > 0) {
            EXPECT_EQ(character, c.character) << c.bytes;
        }
    }
    // Both a two-byte and a four-byte sequence must pass inside one string.
    EXPECT_TRUE(IsWellFormedUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_TRUE(IsWellFormedUtf8(""));
    // A three-byte lead with nothing after it fails the whole string.
    EXPECT_FALSE(IsWellFormedUtf8("caf\xC3\xA9 \xE9"));
}

TEST(HexTest, TwoLowerCaseDigitsAByteHighFirst) {
    // The explicit length keeps the leading zero byte, which a plain literal would cut off.
    EXPECT_EQ(HexText(std::string("\x00\x0F\x10\xA5\xFF", 5)), "000f10a5ff");
    EXPECT_EQ(HexText(""), "");
    const std::string digits = "0123456789abcdef";
    for (std::size_t value = 0; value < digits.size(); ++value)
        EXPECT_EQ(HexDigitValue(digits[value]), static_cast<int>(value));
    // Upper-case digits are rejected, as are '/' and ':', which sit next to '0' and '9' in ASCII,
    // and 'g', which follows 'f'.
    for (const char other : {'A', 'F', 'g', '/', ':', '\0', '='})
        EXPECT_EQ(HexDigitValue(other), -1) << other;
}

}  // namespace
}  // namespace dorvane
