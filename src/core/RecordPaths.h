#pragma once
// The shapes of the paths the program's records may name: each record names only what the program
// itself makes, so a record naming anything else was not written by it and is set aside.

#include <string>
#include <string_view>

namespace dorvane {

struct State;

// Absolute, with no empty, "." or ".." component and no NUL; "/" itself, or no trailing "/".
bool IsCleanAbsolutePath(std::string_view path);

// path is the configured Private Folder drive followed by one plain name (a folder on it).
bool IsFolderOnDrive(const State& st, const std::string& path);
// A staging folder of an open: on the drive, named [ "." folder ] ".opening-" and six letters
// or digits.
bool IsStagingFolderPath(const State& st, const std::string& path);
// The work name a closed folder is wiped under: on the drive, ".dorvane-", twelve lower-case
// letters or digits, ".wipe".
bool IsWipeWorkPath(const State& st, const std::string& path);
// A path below a folder: relative, no empty, "." or ".." component ("" for the folder itself).
bool IsRelativeBelow(std::string_view path);

// The configured encrypted-files location, whatever trailing "/" either has.
bool IsEncryptedFilesLocation(const State& st, const std::string& folder);
// A data or session file of the location: "(" eight characters ")." three characters.
bool IsSessionFileName(const std::string& name);
// A work file made in a user's folder, by its last component: a stand-in name of a deletion (only
// letters and digits), a copy's ".restore" name, a restored file's ".restoring-" name or a backup
// piece's, each ending in twelve random
// lower-case letters or digits.
bool IsRecordedWorkFilePath(const std::string& path);

}  // namespace dorvane
