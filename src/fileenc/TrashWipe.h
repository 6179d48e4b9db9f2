#pragma once
// Wiping the recycle bin, the home Trash: the files lying directly in its files/ folder are
// overwritten (not those in subfolders, nor dot files), then the Trash is emptied.

#include <functional>
#include <string>
#include <vector>

#include "core/Ui.h"
#include "fileenc/WipeAndSettle.h"

namespace dorvane {

struct State;

// The regular files directly in trash/files whose names do not begin with ".", full paths in
// folder order. Symlinks and subfolders are not among them.
std::vector<std::string> TrashFilesToWipe(const std::string& trash);

// Removes everything inside trash/files and trash/info and the file trash/directorysizes. Never
// follows a symlink (a link goes, its target stays) and never leaves the Trash: a folder on
// another file system is left alone. Failures leave what could not be removed.
void EmptyTrash(const std::string& trash);

// The whole command: nothing when the Trash is empty; else "ARE YOU SURE TO WIPE THE RECYCLE BIN
// ?", and on Yes the files are wiped with the wait window and the settle wait (beforeWiping runs
// first, only when there is a file to wipe, and says where the wait window goes), the Trash is
// emptied, and every wiped file still present is reported. Tray Exit is refused meanwhile.
void WipeRecycleBin(State& st, Ui& ui, const std::function<WaitCentre()>& beforeWiping);

}  // namespace dorvane
