#pragma once
// Taking members of a listed data file out of their member files into a folder the user chose.
// A new name is created exclusively, never through a link. A file already there is replaced only
// after the user said Yes: the member is first written whole beside it (a work file with its
// read-only bit and times), then the old file is wiped by the erasing standard and removed, and
// the work file takes its name without replacing anything. So a failed write keeps the old file.

#include <string>
#include <vector>

#include "core/Ui.h"
#include "fileenc/ArchiveUi.h"

namespace dorvane {

struct State;

// Extracts the member files numbered members, in that order, into folder (given with or without
// its trailing "/"). True when it went through (members answered No or Cancel are skipped); false
// after an error, which has been reported and stops the extraction.
bool ExtractFileListMembers(State& st, Ui& ui, ArchiveUi& aui, const std::vector<int>& members,
                            const std::string& folder);

// LF LF "FILE NOT EXTRACTED:  " error text " !".
std::string NotExtractedMessage(const std::string& errorText);

}  // namespace dorvane
