#pragma once
// Reading the two possible trailers at the end of a file: is it an archive made with the password
// in memory, in which standard, and where does its body start.

#include <cstdint>
#include <string>

#include "core/state/DialogKinds.h"
#include "platform/FileSystem.h"
#include "platform/SecretBytes.h"

namespace dorvane {

struct State;

enum ArchiveStandardCode : int { StandardNone = 0, StandardNormal = 1, StandardStrong = 2 };

struct ArchiveProbe {
    // Both trailers are longer than the file.
    bool TooShort = false;
    // The winning reading: Strong first, a matching Normal reading replaces it.
    int Standard = StandardNone;
    ArchiveType Kind = ArchiveType::None;  // Regular when its marker is "DORVA", Carrier otherwise
    int FileCount = 0;
    std::int32_t Start = 0;
    std::int64_t FileLength = 0;
    int TrailerLength = 0;
    SecretBytes Key;
};

// The key of a standard: its first keyLength characters.
SecretBytes StandardKey(const SecretBytes& key, int keyLength);

// A standard whose verifier is empty (no file password in memory) never matches. Throws
// RuntimeError when the file cannot be read.
ArchiveProbe ProbeArchive(const State& st, const FileHandle& file);
ArchiveProbe ProbeArchiveFile(const State& st, const std::string& path);

// A regular archive cut short: its trailer is gone, but the start of its body deciphers, with the
// key of a standard in memory, to the plain stream's header. The body begins with the enciphered
// tail chunk, whose length the lost trailer held, so every length it may have had is tried; an
// archive of another password or a file of another kind never gives the header. Throws
// RuntimeError when the file cannot be read.
bool IsCutShortArchive(const State& st, const FileHandle& file);
bool IsCutShortArchiveFile(const State& st, const std::string& path);

}  // namespace dorvane
