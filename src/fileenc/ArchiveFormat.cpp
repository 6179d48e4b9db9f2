/*
 * Builds and reads the archive's byte layout. It makes Strong carrier markers from the time of
 * day, turns a key into per-position chunk key bytes, enciphers and deciphers chunks, forms stored
 * names, checks names before they are created, and assembles the trailer from little-endian
 * fields. EncipherChunk and DecipherChunk must get the same ChunkKey and length to undo each
 * other.
 */
#include "fileenc/ArchiveFormat.h"

#include <cstring>

#include "core/Text.h"

namespace dorvane {

namespace {

// The first two codes differ by 107 (mod 256), the first two letters of "DORVA" by 11: a common
// shift can never turn one into the other.
constexpr unsigned char CarrierMarkerCodes[] = {0xC3, 0x2E, 0x91, 0x5A, 0xF7};

}  // namespace

std::string MakeCarrierMarker(const LocalDateTime& now) {
    // Seconds since midnight mod 256: at 10:00:00 the shift is 36000 mod 256 = 160.
    const int shift = (now.hour * 3600 + now.minute * 60 + now.second) % 256;
    std::string marker;
    for (unsigned char code : CarrierMarkerCodes) marker.push_back(static_cast<char>((code + shift) & 0xFF));
    return marker;
}

void InitArchiveMarkers(Lists& lists) {
    lists.PayloadHeader = std::string(ArchivePayloadHeader);
    lists.CarrierMarker = MakeCarrierMarker(Now());
}

ChunkKey::ChunkKey(std::string_view key) : bytes_(ArchiveChunkSize + 1, '\0') {
    // Callers never pass an empty key (a standard without a verifier never matches).
    const std::size_t length = key.size();
    // Key "abc": position 1 gets 'b', 2 gets 'c', 3 gets 'a'. Slot 0 is filled but skipped by
    // Data() + 1.
    for (std::size_t s = 0; s <= ArchiveChunkSize; ++s) bytes_[s] = key[s % length];
}

// Both walk the chunk as triples of source positions (3j+1, 3j+2, 3j+3), which land in the three
// thirds of the enciphered chunk: plain loops over contiguous triples that the compiler turns into
// vector code, instead of three strided passes.
void EncipherChunk(const ChunkKey& key, const char* plain, char* out, std::size_t length) {
    const std::uint8_t* k = key.Data() + 1;  // k[i]: the key byte of source position i + 1
    const auto* in = reinterpret_cast<const std::uint8_t*>(plain);
    const std::size_t triples = length / 3;
    const std::size_t rest = length % 3;
    auto* o0 = reinterpret_cast<std::uint8_t*>(out);
    // Length 7: triples 2, rest 1, so o0 holds 3 bytes (source 1, 4, 7), o1 starts at 3 and holds
    // 2 (source 2, 5), and o2 starts at 5 and holds 2 (source 3, 6).
    std::uint8_t* o1 = o0 + triples + (rest >= 1);
    std::uint8_t* o2 = o1 + triples + (rest == 2);
    for (std::size_t j = 0; j < triples; ++j) {
        // The uint8_t cast makes the sum wrap mod 256, which the subtraction in DecipherChunk
        // undoes.
        o0[j] = static_cast<std::uint8_t>(in[3 * j] + k[3 * j]);
        o1[j] = static_cast<std::uint8_t>(in[3 * j + 1] + k[3 * j + 1]);
        o2[j] = static_cast<std::uint8_t>(in[3 * j + 2] + k[3 * j + 2]);
    }
    if (rest >= 1) o0[triples] = static_cast<std::uint8_t>(in[3 * triples] + k[3 * triples]);
    if (rest == 2) o1[triples] = static_cast<std::uint8_t>(in[3 * triples + 1] + k[3 * triples + 1]);
}

void DecipherChunk(const ChunkKey& key, const char* cipher, char* out, std::size_t length) {
    const std::uint8_t* k = key.Data() + 1;
    const std::size_t triples = length / 3;
    const std::size_t rest = length % 3;
    const auto* i0 = reinterpret_cast<const std::uint8_t*>(cipher);
    // These offsets must match the ones in EncipherChunk, or bytes come back from the wrong third.
    const std::uint8_t* i1 = i0 + triples + (rest >= 1);
    const std::uint8_t* i2 = i1 + triples + (rest == 2);
    auto* o = reinterpret_cast<std::uint8_t*>(out);
    for (std::size_t j = 0; j < triples; ++j) {
        o[3 * j] = static_cast<std::uint8_t>(i0[j] - k[3 * j]);
        o[3 * j + 1] = static_cast<std::uint8_t>(i1[j] - k[3 * j + 1]);
        o[3 * j + 2] = static_cast<std::uint8_t>(i2[j] - k[3 * j + 2]);
    }
    if (rest >= 1) o[3 * triples] = static_cast<std::uint8_t>(i0[triples] - k[3 * triples]);
    if (rest == 2) o[3 * triples + 1] = static_cast<std::uint8_t>(i1[triples] - k[3 * triples + 1]);
}

std::string ArchiveNameFieldOf(std::string_view name) {
    std::string field = Trim(name);
    // resize both cuts names longer than 255 and pads shorter ones with blanks.
    field.resize(ArchiveNameField, ' ');
    return field;
}

bool IsSafeMemberName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Without "/" or NUL, and not "." or "..", the joined path names one entry directly inside the
    // output folder.
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string ArchiveTrailer(int fileCount, std::string_view verifier, std::int32_t start,
                           std::string_view marker) {
    std::string trailer;
    // 2 (count) + 4 (start) + 5 (marker) = 11 bytes besides the verifier, which puts the start
    // field 9 bytes from the end.
    trailer.reserve(verifier.size() + ArchiveTrailerOverhead);
    AppendInt(trailer, fileCount);
    trailer.append(verifier);
    AppendLong(trailer, start);
    trailer.append(marker);
    return trailer;
}

void AppendInt(std::string& out, int value) {
    // Only the low 16 bits are kept, low byte first: 300 is stored as 0x2C, 0x01.
    const auto v = static_cast<std::uint16_t>(value);
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.append(bytes, 2);
}

void AppendLong(std::string& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    out.append(bytes, 4);
}

std::int16_t ReadInt(const char* p) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(p);
    // Read back as signed: the bytes 0xFF, 0xFF give -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | b[1] << 8));
}

std::int32_t ReadLong(const char* p) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(p);
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
        static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

}  // namespace dorvane
