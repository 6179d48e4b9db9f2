#pragma once
// Files dropped on the main window (also the files of the command line) or on the file encryption
// window: the list is checked, the user chooses, and the files are encoded, decoded or erased. A
// run started with files ends here.

#include <string>
#include <vector>

#include "core/Ui.h"
#include "core/state/DialogKinds.h"
#include "fileenc/EncryptionWindows.h"

namespace dorvane {

struct State;

// DroppedFiles(1..DroppedFileCount) hold the names.
void HandleDroppedFile(State& st, Ui& ui, EncryptionWindows& windows, DropOrigin source);

// Wipes and deletes paths of a dropped selection in the file encryption window, which takes the
// request and the tray lock for the length of the wipe (and keeps them when the drop came on it).
void WipeDroppedSelection(State& st, Ui& ui, EncryptionWindows& windows,
                          const std::vector<std::string>& paths, DropOrigin source);

// The window a drop came from made visible again (the file encryption window takes the request and
// the tray lock again). Nothing in a run started with files.
void ShowDropOrigin(State& st, EncryptionWindows& windows, DropOrigin source);

}  // namespace dorvane
