#pragma once
// What every operation on a Private Folder data file does before its own work: the drive check,
// and the end of a data file too short to hold even its name's length.

#include <string>

#include "core/Ui.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

// The drive check of the Private Folder drive. A refused drive (the check has said why) leaves
// no folder recorded as open and unloads the window; false then.
bool FolderDriveAccepted(State& st, Ui& ui, FolderUi& fui);

// A data file under 3 bytes: it is deleted, the platform's box under title says the program
// will end, and it ends.
[[noreturn]] void EndForTruncatedDataFile(State& st, Ui& ui, const std::string& path,
                                          const std::string& title);

}  // namespace dorvane
