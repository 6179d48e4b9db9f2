#pragma once
// Private Folder windows as the folder targets need them: no password dialog (the key set is
// already in the state), and a file list that keeps what it was shown.

#include <string>
#include <vector>

#include "folder/store/FolderUi.h"

namespace dorvane::fuzz {

class QuietFolderUi : public FolderUi {
  public:
    bool ShowPasswordDialog() override { return false; }
    void ShowMismatchChoice() override {}
    void ShowSessionPicker() override {}
};

}  // namespace dorvane::fuzz
