#pragma once
// The dialogs of the Private Folder commands. Each is shown with the Private Folder window hidden
// around it, as every window of the program hides itself while it shows a modal dialog.

#include <string>

#include "core/Messages.h"
#include "core/Ui.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

// The message dialog; returns its answer (AnswerYes only when Yes was pressed).
int FolderMessage(State& st, Ui& ui, FolderUi& fui, const std::string& text, int buttons = ButtonsOk);

// The password dialog as a command sets it up (EncryptionAction 1 asks twice, 2 once). True when a
// password was accepted; a cancelled dialog leaves StrongKey empty.
bool AskFolderPassword(State& st, FolderUi& fui, int action, const std::string& caption,
                       const std::string& prompt);

// The folder-name entry (mode 2) under the given label; "" when cancelled.
std::string AskFolderName(State& st, Ui& ui, FolderUi& fui, const std::string& label);

}  // namespace dorvane
