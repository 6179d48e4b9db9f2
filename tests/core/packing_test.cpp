/*
 * Checks the byte packing helpers. These cover two- and four-byte little-endian integers and
 * copying text to and from byte arrays. They also cover grouping bytes into 32-bit words and back,
 * and adding key bytes to a character modulo 256 with a cyclic key position. Bad lengths or
 * offsets are refused with `RuntimeError`.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/Packing.h"
#include "platform/RuntimeError.h"

namespace dorvane {
namespace {

// Builds a string from codes 0 to 255, one character each.
std::string Bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s.push_back(static_cast<char>(c));
    return s;
}

TEST(Packing, IntegersAreLittleEndianAndRoundTrip) {
    // 258 is 0x0102, so the low byte 2 comes first.
    EXPECT_EQ(LongToStr4(258), Bytes({2, 1, 0, 0}));
    // -2 is 0xFFFE in two's complement.
    EXPECT_EQ(IntToStr2(-2), Bytes({254, 255}));
    for (int v : {0, 1, -1, 255, 256, -32768, 32767, -2}) EXPECT_EQ(Str2ToInt(IntToStr2(v)), v) << v;
    for (std::int32_t v : {0, 1, -1, 258, INT32_MIN, INT32_MAX, -123456789})
        EXPECT_EQ(Str4ToLong(LongToStr4(v)), v) << v;
}

TEST(Packing, ReadersTakeTheHighByteFromTheLastCharacter) {
    // Low three bytes from the first three characters, the high byte from the last; the 4 is
    // skipped, giving 0x05030201.
    EXPECT_EQ(Str4ToLong(Bytes({1, 2, 3, 4, 5})), 0x05030201);
    // A single character serves as both low and high byte.
    EXPECT_EQ(Str2ToInt(Bytes({7})), 0x0707);
    // Low byte 1 from the first character, high byte 2 from the last; the 9 is ignored.
    EXPECT_EQ(Str2ToInt(Bytes({1, 9, 2})), 0x0201);
    EXPECT_THROW(Str2ToInt(""), RuntimeError);
    EXPECT_THROW(Str4ToLong("ab"), RuntimeError);
}

TEST(Packing, ByteArrays) {
    std::vector<std::uint8_t> bytes{9, 9};
    // Empty text leaves the array untouched rather than clearing it.
    StrToBytes(bytes, "");
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{9, 9}));  // empty text leaves the array
    StrToBytes(bytes, Bytes({0, 200, 65}));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 200, 65}));

    std::string out;
    BytesToStr(out, {0x41});
    EXPECT_EQ(out, "A");  // one byte stays one byte
    BytesToStr(out, {0x41, 0x42});
    EXPECT_EQ(out, "AB");
}

TEST(Packing, WordsFromBytesAndBack) {
    std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<std::int32_t> longs(3, 0);
    // Eight bytes from offset 0 fill words 1 and 2 of the target.
    BytesToLongs(longs, 1, bytes, 0, 8);
    EXPECT_EQ(longs[1], 0x04030201);
    EXPECT_EQ(longs[2], 0x08070605);
    longs.assign(3, 0);
    // Five bytes round up to two whole words, so all eight bytes are read.
    BytesToLongs(longs, 0, bytes, 0, 5);  // a partial word still reads four bytes
    EXPECT_EQ(longs[0], 0x04030201);
    EXPECT_EQ(longs[1], 0x08070605);
    EXPECT_EQ(longs[2], 0);

    std::vector<std::uint8_t> back(8, 0);
    LongsToBytes(back, 0, longs, 0, 8);
    EXPECT_EQ(back, bytes);
    // Four bytes from offset 6 would run past the eight available.
    EXPECT_THROW(BytesToLongs(longs, 0, bytes, 6, 4), RuntimeError);

    std::vector<std::uint8_t> target(4, 0);
    // Bytes 5 to 7 (values 6, 7, 8) land at target positions 1 to 3.
    CopyBytes(target, 1, bytes, 5, 3);
    EXPECT_EQ(target, (std::vector<std::uint8_t>{0, 6, 7, 8}));
}

TEST(Packing, KeyAddCharWrapsPositionAndCode) {
    const std::string key = Bytes({100, 20, 30});
    EXPECT_EQ(static_cast<std::uint8_t>(KeyAddChar(Bytes({200}), 0, key, 3)), 44);  // 200 + 100 - 256
    EXPECT_EQ(static_cast<std::uint8_t>(KeyAddChar(Bytes({200}), 3, key, 3)), 44);  // wraps to the first
    // Position 5 wraps to 5 mod 3 = 2, the third key byte.
    EXPECT_EQ(static_cast<std::uint8_t>(KeyAddChar(Bytes({1}), 5, key, 3)), 31);    // the third: 1 + 30
    EXPECT_EQ(static_cast<std::uint8_t>(KeyAddChar(Bytes({7}), 7, key, 3)), 27);    // the second: 7 + 20
    // A key shorter than its stated length reaches past its end: refused, not read.
    EXPECT_THROW(KeyAddChar("a", 4, key, 5), RuntimeError);
    // A stated key length of zero is refused.
    EXPECT_THROW(KeyAddChar("a", 0, key, 0), RuntimeError);
}

}  // namespace
}  // namespace dorvane
