#pragma once
// The password manager command's road to the windows: the screen's size, the manager window over
// the Private Folder window, the file list of a listed folder and the memory clock of the wiring.

#include <functional>

#include "core/State.h"
#include "core/Ui.h"
#include "core/forms/Wiring.h"
#include "folder/manager/ManagerCommand.h"

class QWidget;

namespace dorvane {

class ManagerWindows : public ManagerHost {
  public:
    // listFolderFile lists the data file of FolderFileBase into the file list window.
    ManagerWindows(State& state, Ui& ui, const Wiring& wiring, QWidget* parent,
                   std::function<void()> listFolderFile);

    int ScreenWidthPixels() override;
    int ScreenHeightPixels() override;
    void ShowAdministrator() override;
    void ListFolderFile() override;
    MemoryDisplay& Display() override;

  private:
    State& state_;
    Ui& ui_;
    const Wiring& wiring_;
    QWidget* parent_;
    std::function<void()> listFolderFile_;
};

}  // namespace dorvane
