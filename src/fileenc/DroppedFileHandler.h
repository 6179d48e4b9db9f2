#pragma once
// Files dropped on the main window (also the files of the command line) or on the file encryption
// window: the list is checked, the user chooses, and the files are encoded, decoded or erased. A
// run started with files ends here.

#include "core/Ui.h"
#include "core/state/DialogKinds.h"
#include "fileenc/EncryptionWindows.h"

namespace dorvane {

struct State;

// DroppedFiles(1..DroppedFileCount) hold the names.
void HandleDroppedFile(State& st, Ui& ui, EncryptionWindows& windows, DropOrigin source);

// The window a drop came from made visible again (the file encryption window takes the request and
// the tray lock again). Nothing in a run started with files.
void ShowDropOrigin(State& st, EncryptionWindows& windows, DropOrigin source);

}  // namespace dorvane
