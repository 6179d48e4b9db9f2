/*
 * Converts between integers and little-endian byte strings, between strings and byte vectors, and
 * between byte and 32-bit word arrays, and performs one step of an additive per-position key.
 * Every indexed copy first passes CheckRange, which throws ErrSubscript for a negative offset or
 * count or for a span past the end, so bad arguments write nothing.
 */
#include "core/Packing.h"

#include <algorithm>
#include <cmath>

#include "platform/RuntimeError.h"

namespace dorvane {

namespace {
// Reads a char as its unsigned byte value 0-255, so bytes above 127 do not sign-extend when
// shifted.
std::uint8_t Code(char c) {
    return static_cast<std::uint8_t>(c);
}

// Negative values are refused before the casts to size_t, where they would become huge sizes.
void CheckRange(std::size_t size, long offset, long count) {
    if (offset < 0 || count < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > size)
        throw RuntimeError(ErrSubscript);
}
}  // namespace

// Keeps only the low 16 bits, low byte first: 300 (0x012C) gives characters 0x2C then 0x01, and -1
// gives two 0xFF.
std::string IntToStr2(int value) {
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

int Str2ToInt(std::string_view s) {
    if (s.empty()) throw RuntimeError(ErrInvalidCall);
    // Builds 16 unsigned bits, then reads them as signed, so two 0xFF characters give back -1.
    const auto v = static_cast<std::uint16_t>(Code(s.front()) | Code(s.back()) << 8);
    return static_cast<std::int16_t>(v);
}

std::string LongToStr4(std::int32_t value) {
    // Working on the unsigned value keeps the shifts defined for negatives: -2 gives FE FF FF FF.
    const auto v = static_cast<std::uint32_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

std::int32_t Str4ToLong(std::string_view s) {
    // Fewer than three characters throws; with exactly three, the third character also supplies
    // the top byte.
    if (s.size() < 3) throw RuntimeError(ErrInvalidCall);
    const std::uint32_t v =
        Code(s[0]) | Code(s[1]) << 8 | Code(s[2]) << 16 | static_cast<std::uint32_t>(Code(s.back())) << 24;
    return static_cast<std::int32_t>(v);
}

void StrToBytes(std::vector<std::uint8_t>& bytes, std::string_view text) {
    if (text.empty()) return;
    // Replaces the whole array with the text's bytes, resizing it to the text's length.
    bytes.assign(text.begin(), text.end());
}

void BytesToStr(std::string& out, const std::vector<std::uint8_t>& bytes) {
    out.assign(bytes.begin(), bytes.end());
}

void BytesToLongs(std::vector<std::int32_t>& longs, long longIndex, const std::vector<std::uint8_t>& bytes,
                  long byteOffset, long count) {
    // Rounds the byte count up to whole words: 5 bytes read 2 words, so 8 bytes must exist from
    // byteOffset.
    const long words = (count + 3) / 4;
    CheckRange(bytes.size(), byteOffset, words * 4);
    CheckRange(longs.size(), longIndex, words);
    for (long k = 0; k < words; ++k) {
        const std::uint8_t* b = &bytes[static_cast<std::size_t>(byteOffset + 4 * k)];
        longs[static_cast<std::size_t>(longIndex + k)] =
            static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
    }
}

void LongsToBytes(std::vector<std::uint8_t>& bytes, long byteOffset, const std::vector<std::int32_t>& longs,
                  long longIndex, long count) {
    // Rounds count/4 to the nearest whole word under the current rounding mode: 5 bytes write 1
    // word, 7 bytes write 2.
    const auto words = static_cast<long>(std::nearbyint(count / 4.0));
    CheckRange(bytes.size(), byteOffset, words * 4);
    CheckRange(longs.size(), longIndex, words);
    for (long k = 0; k < words; ++k) {
        const auto v = static_cast<std::uint32_t>(longs[static_cast<std::size_t>(longIndex + k)]);
        for (int j = 0; j < 4; ++j)
            bytes[static_cast<std::size_t>(byteOffset + 4 * k + j)] = static_cast<std::uint8_t>(v >> (8 * j));
    }
}

void CopyBytes(std::vector<std::uint8_t>& target, long targetOffset, const std::vector<std::uint8_t>& source,
               long sourceOffset, long count) {
    // Both spans are checked before anything is copied.
    CheckRange(target.size(), targetOffset, count);
    CheckRange(source.size(), sourceOffset, count);
    std::copy_n(source.begin() + sourceOffset, count, target.begin() + targetOffset);
}

char KeyAddChar(std::string_view ch, long position, std::string_view key, int keyLength) {
    // A key length of zero or less, or an empty character, throws before the division below.
    if (keyLength <= 0 || ch.empty()) throw RuntimeError(ErrInvalidCall);
    const long wrapCount = position / keyLength;  // positions are never negative
    const long wrapBase = wrapCount * keyLength;
    // keyCharIndex is 1-based: position 5 with keyLength 4 gives wrapCount 1, wrapBase 4 and index
    // 2, the key's second character.
    const long keyCharIndex = position - wrapBase + 1;
    // keyLength may exceed key.size(); an index past the key's end throws.
    if (static_cast<std::size_t>(keyCharIndex) > key.size()) throw RuntimeError(ErrInvalidCall);
    const int keyCode = Code(key[static_cast<std::size_t>(keyCharIndex - 1)]);
    const int dataCode = Code(ch.front());
    int resultCode = dataCode + keyCode;
    // Two bytes sum to at most 510, so one subtraction is the modulo: 200 + 100 = 300 becomes 44.
    if (resultCode >= 256) resultCode -= 256;
    return static_cast<char>(resultCode);
}

}  // namespace dorvane
