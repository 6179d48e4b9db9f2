#pragma once
// Private Folder windows as the folder targets need them: no password dialog (the key set is
// already in the state), messages through the shared Ui, and nothing else shown.

#include <string>
#include <vector>
#include "support/WindowlessFolderUi.h"

#include "folder/store/FolderUi.h"

namespace dorvane::fuzz {

using QuietFolderUi = testing::WindowlessFolderUi;

}  // namespace dorvane::fuzz
