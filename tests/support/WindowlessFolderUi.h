#pragma once
// The Private Folder window as engine tests stand in for it: the storage's own windowless stand-in
// (entries and messages through the shared Ui, the window's dialogs answer Cancel). A test derives
// from it to script or record what it looks at.

#include "folder/store/FolderUi.h"

namespace dorvane::testing {

using WindowlessFolderUi = ::dorvane::WindowlessFolderUi;

}  // namespace dorvane::testing
