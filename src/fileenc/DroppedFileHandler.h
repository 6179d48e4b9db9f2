#pragma once
// Files dropped on the main window (source 1, also the files of the command line) or on the file
// encryption window (source 2): the list is checked, the user chooses, and the files are encoded,
// decoded or erased. A run started with files ends here.

#include "core/Ui.h"
#include "fileenc/EncryptionWindows.h"

namespace dorvane {

struct State;

// DroppedFiles(1..DroppedFileCount) hold the names.
void HandleDroppedFile(State& st, Ui& ui, EncryptionWindows& windows, int source);

// The window a drop came from made visible again (DropSource 1: the main window, 2: the file
// encryption window, which takes the request and the tray lock again). Nothing in a run started
// with files.
void ShowDropOrigin(State& st, EncryptionWindows& windows, int source);

}  // namespace dorvane
