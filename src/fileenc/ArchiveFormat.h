#pragma once
// The archive layout shared by the writers, the lister, the decoder and the carrier clean-up.
//
// Plain stream: header (8 bytes), file count (Int), then per file: coded name length (Int), coded
// name, attributes (Long), creation, access and write FILETIMEs (two Longs each, low half first),
// block count (Long), and per block its coded length (Long) and the coded block.
// Body: the stream cut into 16000-byte chunks and a tail of the last S mod 16000 bytes; the tail is
// enciphered first, then the full chunks in stream order. Trailer: file count (Int), verifier,
// start (Long, 1-based position of the first body byte), 5-byte end marker. The start field is
// always the 9th to 6th byte from the end of the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/state/Lists.h"
#include "platform/Clock.h"
#include "platform/SecretBytes.h"

namespace dorvane {

inline constexpr std::size_t ArchiveChunkSize = 16000;
// Each file block holds this many bytes before compression (the last one the remainder).
inline constexpr std::size_t ArchiveBlockSize = 16000;
// Stored names are placed in a field of this many blanks (longer names are cut).
inline constexpr std::size_t ArchiveNameField = 255;

inline constexpr std::string_view ArchivePayloadHeader{"\x00\x7E\xFD\x01\x7F\xFE\x02\x80", 8};
inline constexpr std::string_view RegularArchiveMarker = "DORVA";
inline constexpr std::string_view NormalCarrierMarker{"\xEB\x09\x6F\x25\xB2", 5};
// Trailer length = verifier length + this.
inline constexpr int ArchiveTrailerOverhead = 11;
// The start field lies this many bytes before the end of the file.
inline constexpr int ArchiveStartFromEnd = 9;

// The largest start a signed 32-bit field holds; a carrier must be shorter than this.
inline constexpr std::int64_t MaxArchiveStart = 2147483647;

// The marker of Strong carriers: fixed codes shifted by an amount taken from the clock. The codes
// are chosen so that no shift can give "DORVA" (their differences are not those of "DORVA").
std::string MakeCarrierMarker(const LocalDateTime& now);
// Start-up: PayloadHeader and CarrierMarker.
void InitArchiveMarkers(Lists& lists);

// The key bytes of every source position of a chunk: KeyAt(s) = key[s mod keyLength], s = 1..16000.
class ChunkKey {
  public:
    explicit ChunkKey(std::string_view key);
    const std::uint8_t* Data() const { return reinterpret_cast<const std::uint8_t*>(bytes_.data()); }

  private:
    SecretBytes bytes_;
};

// Output position k takes the source positions 1, 4, 7, ..., then 2, 5, ..., then 3, 6, ...; each
// byte is added to the key byte of its own source position. length is 0 to 16000; out and in must
// not overlap.
void EncipherChunk(const ChunkKey& key, const char* plain, char* out, std::size_t length);
void DecipherChunk(const ChunkKey& key, const char* cipher, char* out, std::size_t length);

// The stored form of a member name: trimmed, cut to 255 bytes, padded with blanks to 255.
std::string ArchiveNameFieldOf(std::string_view name);
// A stored name the decoder may create: one non-empty path component, not "." or "..", no "/"
// and no NUL.
bool IsSafeMemberName(std::string_view name);

std::string ArchiveTrailer(int fileCount, std::string_view verifier, std::int32_t start,
                           std::string_view marker);

// Shared helpers of the archive code.
void AppendInt(std::string& out, int value);
void AppendLong(std::string& out, std::int32_t value);
std::int16_t ReadInt(const char* p);
std::int32_t ReadLong(const char* p);

}  // namespace dorvane
