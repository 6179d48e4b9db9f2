#pragma once
// The Private Folder window's File menu: one handler for its eight items (New folder, Change
// password, Delete all, Delete folder, File list, Open folder, Close folder, Back), also run by the
// toolbar and by the tray's open request. It keeps nothing between calls: it moves the shared
// folder state and calls the storage operations.

#include <string>

#include "core/State.h"
#include "core/Ui.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

enum FolderMenuItem : int {
    MenuNewFolder = 1,
    MenuChangePassword = 2,
    MenuDeleteAll = 3,
    MenuDeleteFolder = 4,
    MenuFileList = 5,
    MenuOpenFolder = 6,
    MenuCloseFolder = 7,
    MenuBack = 8,
};

// Runs item index (1 to 8); any other index does nothing after the entry checks.
void MnuFileFolders_Click(State& st, Ui& ui, FolderUi& fui, int index);

}  // namespace dorvane
