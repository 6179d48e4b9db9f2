#include "fileenc/ArchiveProbe.h"

#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "fileenc/ArchiveFormat.h"

namespace dorvane {

namespace {

// One standard's reading; false when the file is too short for its trailer or it does not match.
bool ReadTrailer(const FileHandle& file, std::int64_t fileLength, std::string_view verifier, bool& tooShort,
                 ArchiveProbe& reading) {
    const auto trailerLength = static_cast<std::int64_t>(verifier.size()) + ArchiveTrailerOverhead;
    const std::int64_t at = fileLength - trailerLength;
    tooShort = at < 0;
    if (tooShort || verifier.empty()) return false;
    const std::string trailer = file.ReadAt(at, static_cast<std::size_t>(trailerLength));
    if (static_cast<std::int64_t>(trailer.size()) != trailerLength) return false;
    if (trailer.compare(2, verifier.size(), verifier) != 0) return false;
    const std::string_view marker = std::string_view(trailer).substr(6 + verifier.size(), 5);
    reading.FileCount = ReadInt(trailer.data());
    reading.Start = ReadLong(trailer.data() + 2 + verifier.size());
    reading.Kind = marker == RegularArchiveMarker ? ArchiveType::Regular : ArchiveType::Carrier;
    reading.TrailerLength = static_cast<int>(trailerLength);
    return true;
}

// Whether a chunk of the given length, its enciphered bytes from body[at], starts with the plain
// stream's header. Source position s (1-based) of a chunk lies in the third (s - 1) mod 3 of the
// enciphered chunk, at index (s - 1) div 3 there.
bool ChunkStartsWithHeader(std::string_view body, std::size_t at, std::size_t length, const ChunkKey& key) {
    const std::size_t triples = length / 3;
    const std::size_t rest = length % 3;
    const std::size_t thirds[3] = {0, triples + (rest >= 1), 2 * triples + (rest >= 1) + (rest == 2)};
    const std::uint8_t* k = key.Data() + 1;
    for (std::size_t s = 1; s <= ArchivePayloadHeader.size(); ++s) {
        const std::size_t index = at + thirds[(s - 1) % 3] + (s - 1) / 3;
        if (index >= body.size()) return false;
        const auto plain = static_cast<std::uint8_t>(static_cast<std::uint8_t>(body[index]) - k[s - 1]);
        if (plain != static_cast<std::uint8_t>(ArchivePayloadHeader[s - 1])) return false;
    }
    return true;
}

bool BodyStartsWithHeader(std::string_view body, const ChunkKey& key) {
    // The smallest stream: the header and the file count.
    const std::size_t smallest = ArchivePayloadHeader.size() + 2;
    // A stream shorter than a chunk is its tail alone, at the body's start.
    for (std::size_t length = smallest; length < ArchiveChunkSize; ++length)
        if (ChunkStartsWithHeader(body, 0, length, key)) return true;
    // Otherwise the first full chunk follows the tail, of any length below a chunk.
    for (std::size_t tail = 0; tail < ArchiveChunkSize; ++tail)
        if (ChunkStartsWithHeader(body, tail, ArchiveChunkSize, key)) return true;
    return false;
}

}  // namespace

bool IsCutShortArchive(const State& st, const FileHandle& file) {
    if (ProbeArchive(st, file).Standard != StandardNone) return false;
    const std::string body = file.ReadAt(0, 2 * ArchiveChunkSize);
    const PasswordKeySet& keys = KeysOf(st);
    const struct {
        const SecretBytes& verifier;
        SecretBytes key;
    } standards[] = {{keys.StrongVerifier, StandardKey(keys.StrongKey, keys.StrongKeyLen)},
                     {keys.NormalVerifier, StandardKey(keys.NormalKey, keys.NormalKeyLen)}};
    for (const auto& standard : standards) {
        if (standard.verifier.empty() || standard.key.empty()) continue;
        if (BodyStartsWithHeader(body, ChunkKey(standard.key.view()))) return true;
    }
    return false;
}

bool IsCutShortArchiveFile(const State& st, const std::string& path) {
    const FileHandle file = FileHandle::Open(path, FileHandle::Mode::Read);
    return IsCutShortArchive(st, file);
}

SecretBytes StandardKey(const SecretBytes& key, int keyLength) {
    if (keyLength <= 0 || static_cast<std::size_t>(keyLength) > key.size()) return key;
    return key.substr(0, static_cast<std::size_t>(keyLength));
}

ArchiveProbe ProbeArchive(const State& st, const FileHandle& file) {
    ArchiveProbe probe;
    probe.FileLength = file.Size();
    bool strongShort = false;
    bool normalShort = false;
    if (ReadTrailer(file, probe.FileLength, KeysOf(st).StrongVerifier, strongShort, probe)) {
        probe.Standard = StandardStrong;
        probe.Key = StandardKey(KeysOf(st).StrongKey, KeysOf(st).StrongKeyLen);
    }
    if (ReadTrailer(file, probe.FileLength, KeysOf(st).NormalVerifier, normalShort, probe)) {
        probe.Standard = StandardNormal;
        probe.Key = StandardKey(KeysOf(st).NormalKey, KeysOf(st).NormalKeyLen);
    }
    probe.TooShort = strongShort && normalShort;
    // Without a key nothing could be deciphered: such a reading is no match.
    if (probe.Key.empty()) probe.Standard = StandardNone;
    if (probe.Standard == StandardNone) probe.Kind = ArchiveType::None;
    return probe;
}

ArchiveProbe ProbeArchiveFile(const State& st, const std::string& path) {
    const FileHandle file = FileHandle::Open(path, FileHandle::Mode::Read);
    return ProbeArchive(st, file);
}

}  // namespace dorvane
