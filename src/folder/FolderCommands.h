#pragma once
// The Private Folder window's File menu: one handler for its eight items (New folder, Change
// password, Delete all, Delete folder, File list, Open folder, Close folder, Back), also run by the
// toolbar and by the tray's open request. It keeps nothing between calls: it moves the shared
// folder state and calls the storage operations.

#include <string>

#include "core/Ui.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

// The File menu's items, numbered in the menu's order (Back is its "E&xit").
enum class FolderFileCommand {
    NewFolder = 1,
    ChangePassword = 2,
    DeleteAll = 3,
    DeleteFolder = 4,
    FileList = 5,
    OpenFolder = 6,
    CloseFolder = 7,
    Back = 8,
};

void RunFolderFileCommand(State& st, Ui& ui, FolderUi& fui, FolderFileCommand command);

// The end of a password change, once the folder is written under newBase: the new base's empty
// session slots take streamed, durable copies of its data file (as many as OldFilesCount keeps),
// then every file of oldBase goes. False when something failed, which the user has been told.
bool CarryOverSessions(State& st, Ui& ui, FolderUi& fui, const std::string& oldBase,
                       const std::string& newBase);

// The texts of the handler's own checks.
extern const char* const LocationMissingMessage;
extern const char* const CloseOpenFolderFirstMessage;
extern const char* const OpenFolderFirstMessage;
extern const char* const EncodedDataNotFoundMessage;
extern const char* const ForgottenToCloseQuestion;

}  // namespace dorvane
