#pragma once
// Packed little-endian integers and the byte strings every file field and every coder works on.
// A byte string is a std::string holding raw bytes 0-255, one character per byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane {

std::string IntToStr2(int value);
// Low byte from the first character, high byte from the last (a 1-character text gives that code twice).
int Str2ToInt(std::string_view s);
std::string LongToStr4(std::int32_t value);
// Characters 1 to 3 and the last character, read as a signed 32-bit value.
std::int32_t Str4ToLong(std::string_view s);

// An empty text leaves the array as it was.
void StrToBytes(std::vector<std::uint8_t>& bytes, std::string_view text);
// Every element becomes one character; a one-element array keeps its byte.
void BytesToStr(std::string& out, const std::vector<std::uint8_t>& bytes);

// Little-endian words from bytes: count bytes from byteOffset, rounded up to whole words.
void BytesToLongs(std::vector<std::int32_t>& longs, long longIndex, const std::vector<std::uint8_t>& bytes,
                  long byteOffset, long count);
void LongsToBytes(std::vector<std::uint8_t>& bytes, long byteOffset, const std::vector<std::int32_t>& longs,
                  long longIndex, long count);
void CopyBytes(std::vector<std::uint8_t>& target, long targetOffset, const std::vector<std::uint8_t>& source,
               long sourceOffset, long count);

// One step of the per-position additive key: the character ch plus the key character that
// position selects (position 0 and position keyLength both use the first), modulo 256. It keeps
// nothing between calls, so blocks may be coded side by side.
char KeyAddChar(std::string_view ch, long position, std::string_view key, int keyLength);

}  // namespace dorvane
