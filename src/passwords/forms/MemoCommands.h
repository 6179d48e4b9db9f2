#pragma once
// The Password Memo's commands as the menus and the password dialog call them, and the windows
// the memo operations reach through MemoHost.

#include <QPointer>
#include <string>

#include "core/Ui.h"
#include "core/forms/Wiring.h"
#include "passwords/MemoOperations.h"
#include "platform/SecretBytes.h"

namespace dorvane {

struct State;

class FormMemo;
class FormPassword;

// The memo's windows for the rest of the program: the menu commands, the one modeless memo window
// they open, and the picker behind the password dialog's memo button. The program wires its
// entries to one of these.
class MemoWindows {
  public:
    MemoWindows(State& state, Ui& ui, const Wiring& wiring);
    ~MemoWindows();
    MemoWindows(const MemoWindows&) = delete;
    MemoWindows& operator=(const MemoWindows&) = delete;

    // True while the menu's memo window is up.
    bool WindowOpen() const;

    // The menu commands; MemoMenuSource is set by the menu first. While
    // the memo window is up they bring it to the front instead: its edits are not in the file yet.
    void OpenPasswordMemo();
    void ChangeMemoPassword();
    void EraseMemo();
    // The password dialog's memo button.
    void PickFromMemo(FormPassword& form, State& state, Ui& ui);

    // Opens the modeless memo window for the key, or brings the open one to the front.
    void ShowMemoWindow(const SecretBytes& key);
    const Wiring& Wired() const { return wiring_; }

  private:
    bool RaiseOpenWindow();
    // Every menu command runs in this frame: none while the memo window is up (it comes to the
    // front instead) or inside another, and each with the host that shows what it does (the busy
    // pointer of its file work among it).
    void RunMenuCommand(void (*command)(State&, Ui&, MemoHost&));

    State& state_;
    Ui& ui_;
    const Wiring& wiring_;
    QPointer<FormMemo> window_;
    bool commandRunning_ = false;
};

// MemoHost on the program's windows as the wiring reaches them: the password dialog (when the
// picker runs over one), the main window, the tray, the memo window and the picker.
class QtMemoHost : public MemoHost {
  public:
    QtMemoHost(State& state, Ui& ui, MemoWindows& windows, FormPassword* passwordForm = nullptr);

    bool ShowPasswordDialog() override;
    void HideMainWindow() override;
    void ShowMainWindow() override;
    void DisableTrayMenus() override;
    void EnableTrayMenus() override;
    void ShowMemoWindow(const SecretBytes& key) override;
    void ShowMemoPicker() override;
    void LockPasswordDialog(bool locked) override;
    MemoryDisplay& Display() override;
    void ShowFileWork(bool working) override;

  private:
    State& state_;
    Ui& ui_;
    MemoWindows& windows_;
    FormPassword* passwordForm_;
};

}  // namespace dorvane
