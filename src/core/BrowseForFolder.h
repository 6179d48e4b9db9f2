#pragma once
// The folder browser as every feature uses it: the user picks a folder, and the drive that holds it
// is checked before the folder is used.

#include <string>

#include "core/Ui.h"

namespace dorvane {

struct State;

// The window that lets the user pick a folder.
class FolderPicker {
  public:
    virtual ~FolderPicker() = default;
    // A folder of the file system, preselecting preselect; "" when the user cancels.
    virtual std::string PickFolder(const std::string& title, const std::string& preselect) = 0;
};

// Shows the browser with BrowseFolder preselected and leaves the raw pick in BrowseFolder. Returns
// the picked folder without a trailing "/" ("/" itself stays), or "" when the user cancelled or
// the drive (the mount point holding the folder) is refused by CheckDrive.
std::string BrowseForFolder(State& st, Ui& ui, FolderPicker& picker, const std::string& title);

// The folder in which the drive of folder is probed for writing: its mount point, else the home
// directory when it lies on the same file system, else the folder itself (the root of a system
// file system is not the user's to write, yet the drive is usable).
std::string DriveProbeFolder(const std::string& folder, const std::string& mountPoint);

}  // namespace dorvane
