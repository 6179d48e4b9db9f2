#pragma once
// A new Private Folder: an empty plain folder at the root of the Private Folder drive, and its data
// file holding only the coded name (the form of an empty folder), left open for the user to fill.

#include <string>

#include "core/Ui.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

// Asks the name and creates the folder for the base the password dialog left in FolderFileBase.
// Nothing that is already there is ever wiped, replaced or taken over.
void NewFolder(State& st, Ui& ui, FolderUi& fui);

extern const char* const SimilarFileMessage;
extern const char* const FolderNameTooLongMessage;
std::string NewFolderLabel(const State& st);
std::string FolderExistsAlreadyMessage(const std::string& folder);
std::string FolderCreatedMessage(const State& st, const std::string& name);

}  // namespace dorvane
