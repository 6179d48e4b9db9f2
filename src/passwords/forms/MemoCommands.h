#pragma once
// The Password Memo's commands as the menus and the password dialog call them, and the windows
// the memo operations reach through MemoHost.

#include <functional>

#include "core/State.h"
#include "core/Ui.h"
#include "passwords/MemoOperations.h"

namespace dorvane {

class FormPassw;

// MemoHost on the program's windows: the password dialog, the main window (found by its name), the
// memo window and the picker.
class QtMemoHost : public MemoHost {
  public:
    QtMemoHost(State& state, Ui& ui, MemoryDisplay& display, FormPassw* passwordForm = nullptr);

    bool ShowPasswordDialog() override;
    void HideMainWindow() override;
    void ShowMainWindow() override;
    void DisableTrayMenus() override;
    void EnableTrayMenus() override;
    void ShowMemoWindow(const SecretBytes& key) override;
    void ShowMemoPicker() override;
    void LockPasswordDialog(bool locked) override;
    MemoryDisplay& Display() override;

    // Locks (false) and unlocks (true) the tray menu's entries; set by the tray window.
    static void SetTrayMenuLock(std::function<void(bool enabled)> lock);

  private:
    State& state_;
    Ui& ui_;
    MemoryDisplay& display_;
    FormPassw* passwordForm_;
};

// True while the menu's memo window is up.
bool MemoWindowOpen();

// The menu commands; MemoMenuSource is set by the menu first (1 main window, 2 tray). While the
// memo window is up they bring it to the front instead: its edits are not in the file yet.
void RunOpenPasswordMemo(State& state, Ui& ui, MemoryDisplay& display);
void RunChangeMemoPassword(State& state, Ui& ui, MemoryDisplay& display);
void RunEraseMemo(State& state, Ui& ui, MemoryDisplay& display);

// Gives the password dialog its memo button.
void InstallMemoPick(MemoryDisplay& display);

}  // namespace dorvane
