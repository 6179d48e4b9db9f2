#pragma once
// The one road to each dialog of the Private Folder: the message, the password dialog and the
// folder-name entry. The window that shows them steps out of sight around them on its own.

#include <string>

#include "core/Messages.h"
#include "core/State.h"
#include "core/Ui.h"
#include "folder/store/FolderUi.h"
#include "passwords/KeyMaterial.h"

namespace dorvane {

// The message dialog; returns its answer (AnswerYes only when Yes was pressed).
int FolderMessage(State& st, FolderUi& fui, const std::string& text, int buttons = ButtonsOk);

// Whether the password dialog offers the remembered password; a password typed to confirm another
// or to be stored goes without it (PasswordIsNew).
enum class RememberedPassword { Offered, NotOffered };

// Puts the settings into the exchange cells and shows host's password dialog: kind is whose
// password it is (PasswordKind: the Private Folder's, the manager's), action 1 asks twice (a new
// password), 2 once. True when a password was accepted and gave a key set; a cancelled dialog
// leaves StrongKey empty.
bool AskPassword(State& st, PasswordDialogHost& host, int kind, int action, const std::string& caption,
                 const std::string& prompt, RememberedPassword remembered = RememberedPassword::Offered);

// The folder-name entry (mode 2) under the given label; "" when cancelled.
std::string AskFolderName(State& st, Ui& ui, FolderUi& fui, const std::string& label);

}  // namespace dorvane
