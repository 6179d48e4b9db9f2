#pragma once
// The one-second book animation that ends a close or an open, and its line in the folder's log.

#include "core/Ui.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

// Frames 0 to 4 one after the other, then the log line "CLOSING FOLDER".
void CloseBook(State& st, Ui& ui, FolderProgressView& view);
// Frames 4 down to 0, then the log line "OPENING FOLDER".
void OpenBook(State& st, Ui& ui, FolderProgressView& view);

}  // namespace dorvane
