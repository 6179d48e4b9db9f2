#pragma once
// The general-purpose compressor of archive blocks, stored file names, coded folder names and the
// text scrambling. Codes are 9 to 12 bits wide, packed least significant bit first; code 256 ends
// the data, 257 widens every later code by one bit, 258 prunes the dictionary to the entries used
// since the last pruning (renumbered in sorted order) and returns to 9 bits. Each call is
// independent: no dictionary is carried from one stream to the next.

#include <cstddef>
#include <string>
#include <string_view>

namespace dorvane {

struct LzwDecoded {
    std::string Text;
    // The stream ended before its end code. Text then holds the padded form readers have always
    // received (see LzwDecompress); a reader of stored data should refuse it.
    bool Truncated = false;
};

// The code stream of a non-empty byte string.
std::string LzwCompress(std::string_view text);
// The same into out, whose storage is used again: a caller coding many blocks on several threads
// keeps one string per block slot and allocates nothing after the first blocks.
void LzwCompressInto(std::string_view text, std::string& out);

// The finalChunk of a stream that is a whole: a name, a short text, the last block of a body.
inline constexpr bool LzwLastChunk = true;

// The bytes a stream encodes, at most maxOutput of them (a stream that would give more is refused,
// so no allocation follows an unchecked length). finalChunk says whether the stream is the last
// (or only) chunk of its data or an earlier one; it only shapes the result of a truncated stream:
// the decoded bytes plus two NULs for a last chunk, the first 16000 characters of the decoded
// bytes padded with NULs for an earlier one (both capped at 200 characters per input byte).
// Throws DamagedDataError for a stream no encoder writes.
LzwDecoded LzwDecompress(std::string_view stream, bool finalChunk, std::size_t maxOutput);
// The same into text, whose storage is used again; returns Truncated.
bool LzwDecompressInto(std::string_view stream, bool finalChunk, std::size_t maxOutput, std::string& text);

}  // namespace dorvane
