#pragma once
// The chain of old sessions of a Private Folder's data file, and the listing of session files.

#include <string>

#include "core/State.h"
#include "core/Ui.h"

namespace dorvane {

// Shifts the sessions of base in PrivateFolderLocation by OldFilesCount (1 keeps one old session,
// 2 five, 3 ten), deleting the surplus and moving base.dat to base.old; any other value changes
// nothing. A move happens only when its source exists and never replaces a file: a failed move
// raises RuntimeError.
void RotateOldSessions(State& st, Ui& ui, const std::string& base);

// Fills SessionFiles(1..n) with the bare names of the files under folder (its subfolders too)
// that match pattern, and SessionFileCount with n, under the wait window. More than MaxFolderFiles
// matches raise RuntimeError.
void ListFolderFiles(State& st, Ui& ui, const std::string& folder, const std::string& pattern);

}  // namespace dorvane
