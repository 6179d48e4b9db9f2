#pragma once
// Steps the Private Folder commands share: the files of a folder base, the folder name a data file
// holds, the test of a folder's place before anything is removed, and the record of the folder open
// on disk after a command that may have closed or removed it.

#include <string>
#include <vector>

#include "core/Ui.h"
#include "core/state/CipherState.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

// The data file of base in the encrypted-files location.
std::string DataFileOf(const State& st, const std::string& base);

// The twelve files of base, in this order: .dat, .old, .ol1 ... .ol9 in the encrypted-files
// location, then the folder log in WinDir.
std::vector<std::string> FolderBaseFiles(const State& st, const std::string& base);

// The folder name at the head of the data file at path (at least 3 bytes long). Throws
// DamagedFolderFile when the coded name is cut, does not decode, or is not one path component;
// RuntimeError when the file cannot be read.
std::string ReadStoredFolderName(CipherState& cipher, const std::string& path);

// What lies at the place of a folder name below the Private Folder drive's root.
enum class PlainFolderPlace {
    Absent,        // nothing there
    Removable,     // a real directory directly under the root, no mount point, no system folder
    SystemFolder,  // a folder that holds or is one of the program's or the user's own folders
    NotPlain,      // anything else: a symlink, a file, a mount point, a name that is not one component
};
PlainFolderPlace PlainFolderPlaceOf(const State& st, const std::string& name);

// After a command that may have closed or removed the folder of base: the folder stays recorded as
// open (or as left open, once the window is gone) exactly while its tree is at folder; folder ""
// (name unknown) counts as still there. Once it is gone the window's caption says so. Returns true
// when the record was put back.
bool KeepOpenWhileOnDisk(State& st, FolderUi& fui, const std::string& base, const std::string& folder);

// The plain folder of the data file of base, or "" when there is none or its name cannot be read.
std::string PlainFolderOfBase(State& st, const std::string& base);

extern const char* const FolderWindowCaption;

}  // namespace dorvane
