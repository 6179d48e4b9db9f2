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
// The same on a drive named apart from the setting: the one a record names by its identity.
bool IsFolderOnDriveAt(const std::string& drive, const std::string& path);
bool IsStagingFolderPathAt(const std::string& drive, const std::string& path);
bool IsWipeWorkPathAt(const std::string& drive, const std::string& path);
// A path below a folder: relative, no empty, "." or ".." component ("" for the folder itself).
bool IsRelativeBelow(std::string_view path);

// The configured encrypted-files location, whatever trailing "/" either has.
bool IsEncryptedFilesLocation(const State& st, const std::string& folder);
// Whether text is a base name a folder password can give: "(" + 8 letters a-z + ")".
bool IsFolderFileBase(std::string_view text);
// A data or session file of the location: "(" eight characters ")." three characters.
bool IsSessionFileName(const std::string& name);
// What a work-file record may name, by the last component of the path and its folder: a file
// a RecordedWorkFile made (a member extracted beside its place, a drive's write probe, a copy's
// ".restore" name, a restore's ".dat.restoring-" name, a backup piece's, each with the stem the
// program gives it and twelve random lower-case letters or digits), or a stand-in name a deletion
// gives a file (letters and digits, as long as a name the program deletes there: any in the data
// folder, elsewhere a data or session file's, a disk backup's or a restore's).
enum class RecordedWorkPath { Foreign, Made, StandIn };
RecordedWorkPath RecordedWorkPathOf(const State& st, const std::string& path);

}  // namespace dorvane
