#pragma once
// Decodes one archive, regular or carrier, into an output folder: each member is created anew
// (never through a link), its contents restored, then its read-only bit and its access and
// modification times. Creation times cannot be set on Linux. The body is deciphered and parsed
// in one pass; no plaintext goes anywhere but the members the user asked for.

#include <string>

#include "core/Ui.h"
#include "fileenc/ArchiveUi.h"

namespace dorvane {

struct State;

enum class DecodeOutcome {
    Decoded,  // every member written or skipped by the user's No
    Failed,   // stopped on an error or warning, already reported
    // no key of the password reads the archive's trailer (another password, or no archive at all):
    // reported, and nothing written
    PasswordRefused,
    Cancelled,  // the user answered Cancel to an overwrite question: members after it were not decoded
};

// One archive to decode: the folder that holds it, the folder its members go to (either may lack its
// trailing "/"), its name, and the window that hosts the work.
struct DecodeRequest {
    std::string folder;
    std::string outFolder;
    std::string archiveName;
    ArchiveHost host = ArchiveHost::FileSelectionList;
};

// Sets ArchiveKind from the winning trailer and SelectedFileCount to the archive's file count. An
// error or warning that stops it is reported in a box titled "File Decoding" (or the same-file
// box) and answers Failed, or PasswordRefused where the password reads no trailer; a Cancel of the
// overwrite question answers Cancelled.
DecodeOutcome DecodeArchive(State& st, Ui& ui, ArchiveUi& aui, const DecodeRequest& request);

// "name    Month d,  yyyy   h.mm" of a FILETIME, in UTC, the name as a question shows it.
std::string DescribeArchivedFile(const std::string& name, long long fileTime);

}  // namespace dorvane
