#pragma once
// The one road to each dialog of the Private Folder: the message and the folder-name entry, beside
// the program's one road to the password dialog. The window that shows them steps out of sight
// around them on its own.

#include <string>

#include "core/Messages.h"
#include "core/PasswordDialog.h"
#include "core/StateParts.h"
#include "core/Ui.h"
#include "folder/store/FolderUi.h"
#include "passwords/KeyMaterial.h"

namespace dorvane {

// The message dialog; returns its answer (Answer::Yes only when Yes was pressed).
Answer FolderMessage(State& st, FolderUi& fui, const std::string& text, MessageKind kind = MessageKind::Ok);

// The folder-name entry under the given label; "" when cancelled.
std::string AskFolderName(State& st, Ui& ui, FolderUi& fui, const std::string& label);

}  // namespace dorvane
