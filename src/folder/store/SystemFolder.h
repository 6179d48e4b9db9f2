#pragma once
// Folders a close or a deletion must never take: the encrypted-files location, the data and work
// directories and the home directory, and any folder that holds one of them.

#include <string>

namespace dorvane {

struct State;

// False when folder (a path below the Private Folder drive) is, or contains, the encrypted-files
// location, WinDir, TempDir, $HOME or the drive's "documents and settings"; the paths are compared
// component by component once symlinks and "." / ".." are resolved.
bool IsNotSystemFolder(const State& st, const std::string& folder);

// The check of an entered folder name (lower case) against the system folders' paths without
// their root, before the folder's whole path is checked.
bool IsSystemFolderName(const State& st, const std::string& lowerName);

}  // namespace dorvane
