#pragma once
// The drive chooser's rules: which drives it offers, which one it starts on, and what OK keeps.
// A drive is a folder with its trailing "/": the home folder, or the mount point of a volume.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Ui.h"

namespace dorvane {

struct State;

// The home folder first, then each mount point of mountInfo (a /proc/self/mountinfo text) that
// holds a volume of the user's (not a kernel file system, nor the system's own /proc, /sys, /dev
// or /run trees, where only /run/media holds the user's media) and that writable accepts; each
// drive once, in the table's order.
std::vector<std::string> DriveChoices(std::string_view mountInfo, const std::string& home,
                                      const std::function<bool(const std::string&)>& writable);
// The same from this machine's mount table, home folder and permissions.
std::vector<std::string> CurrentDriveChoices();
// A directory on a file system not mounted read-only, in which the user may create files.
bool WritableFolder(const std::string& folder);

// The index in choices of PrivateFolderDrive. A saved drive that is not offered (a volume no
// longer mounted, say) is told once, in the platform's box, and replaced in PrivateFolderDrive by
// the first choice, the home folder: the caller saves it whatever the user does next.
std::size_t DriveChooserStart(State& st, Ui& ui, const std::vector<std::string>& choices);
// OK: chosen becomes PrivateFolderDrive when CheckDrive accepts it; otherwise the drive stays
// and CheckDrive has told the user why.
void DriveChooserOk(State& st, Ui& ui, const std::string& chosen);

}  // namespace dorvane
