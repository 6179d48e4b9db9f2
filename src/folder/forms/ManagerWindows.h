#pragma once
// The password manager command's road to the windows: the screen's size, the manager window over
// the Private Folder window and the memory clock of the wiring.

#include "core/Ui.h"
#include "core/forms/Wiring.h"
#include "folder/manager/ManagerCommand.h"

class QWidget;

namespace dorvane {

struct State;

class ManagerWindows : public ManagerHost {
  public:
    ManagerWindows(State& state, Ui& ui, const Wiring& wiring, QWidget* parent);

    int ScreenWidthPixels() override;
    int ScreenHeightPixels() override;
    void ShowAdministrator() override;
    MemoryDisplay& Display() override;

  private:
    State& state_;
    Ui& ui_;
    const Wiring& wiring_;
    QWidget* parent_;
};

}  // namespace dorvane
