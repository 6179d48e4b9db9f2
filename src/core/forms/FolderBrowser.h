#pragma once
// The folder browser on Qt.

#include <string>

#include "core/BrowseForFolder.h"
#include "core/Ui.h"

namespace dorvane {

struct State;

class QtFolderPicker : public FolderPicker {
  public:
    std::string PickFolder(const std::string& title, const std::string& preselect) override;
};

// BrowseForFolder with the Qt folder dialog.
std::string BrowseForFolder(State& st, Ui& ui, const std::string& title);

}  // namespace dorvane
