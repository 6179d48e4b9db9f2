#pragma once
// Delete all and Delete folder of the Private Folder window's File menu. Nothing is removed before
// the user has said Yes to it, and a folder is removed only when its name is one component naming a
// real directory directly under the drive root that is neither a mount point nor a system folder.

#include <string>

#include "core/Ui.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

// Delete all: with the password typed twice, the plain folder and every file of its base.
void DeleteAllCommand(State& st, Ui& ui, FolderUi& fui);
// Delete folder: the plain folder only; its encrypted files stay.
void DeleteFolderCommand(State& st, Ui& ui, FolderUi& fui);

// Removes the folder: at once when it is empty, else its whole tree is recorded, moved aside, wiped
// (at the erasing standard in force) and removed; a kill leaves it to the next start. Its open's note
// goes before anything of it does. What could not go, and why, is told.
void RemovePlainFolder(State& st, Ui& ui, FolderUi& fui, const std::string& folder);

// The texts of the two commands.
extern const char* const EraseAllQuestion;
extern const char* const EncryptedFilesNotFoundQuestion;
extern const char* const DeleteOpenFolderQuestion;
extern const char* const WipingFilesCaption;
extern const char* const DeleteNameLabel;
std::string FolderMissingOnDriveMessage(const State& st, const std::string& name);
std::string NotPlainFolderMessage(const std::string& name);

}  // namespace dorvane
