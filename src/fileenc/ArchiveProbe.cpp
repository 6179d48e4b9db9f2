#include "fileenc/ArchiveProbe.h"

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
    reading.Kind = marker == RegularArchiveMarker ? ArchiveKindRegular : ArchiveKindCarrier;
    reading.TrailerLength = static_cast<int>(trailerLength);
    return true;
}

}  // namespace

SecretBytes StandardKey(const SecretBytes& key, int keyLength) {
    if (keyLength <= 0 || static_cast<std::size_t>(keyLength) > key.size()) return key;
    return key.substr(0, static_cast<std::size_t>(keyLength));
}

ArchiveProbe ProbeArchive(const State& st, const FileHandle& file) {
    ArchiveProbe probe;
    probe.FileLength = file.Size();
    bool strongShort = false;
    bool normalShort = false;
    if (ReadTrailer(file, probe.FileLength, st.Keys.StrongVerifier, strongShort, probe)) {
        probe.Standard = StandardStrong;
        probe.Key = StandardKey(st.Keys.StrongKey, st.Keys.StrongKeyLen);
    }
    if (ReadTrailer(file, probe.FileLength, st.Keys.NormalVerifier, normalShort, probe)) {
        probe.Standard = StandardNormal;
        probe.Key = StandardKey(st.Keys.NormalKey, st.Keys.NormalKeyLen);
    }
    probe.TooShort = strongShort && normalShort;
    // Without a key nothing could be deciphered: such a reading is no match.
    if (probe.Key.empty()) probe.Standard = StandardNone;
    if (probe.Standard == StandardNone) probe.Kind = ArchiveKindNone;
    return probe;
}

ArchiveProbe ProbeArchiveFile(const State& st, const std::string& path) {
    const FileHandle file = FileHandle::Open(path, FileHandle::Mode::Read);
    return ProbeArchive(st, file);
}

}  // namespace dorvane
