#pragma once
// Taking members of a listed data file out of their member files into a folder the user chose.
// Each member is first written whole and durable beside its name, under a work name recorded in
// the data folder (with its read-only bit and times), and then takes the name in one rename: a new
// name never through a link and never over anything, a file already there only after the user
// said Yes. The old file keeps its name until the member is in place, and only then are its
// contents wiped by the erasing standard. So a failure or a kill keeps the old file or gives the
// new one, and leaves no work file the next start does not know.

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
