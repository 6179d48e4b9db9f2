/*
 * MemoWindows is how the menu commands and the password dialog's memo button reach the memo
 * operations. It tracks at most one modeless memo window through a QPointer, which becomes null
 * once the window deletes itself on finishing. QtMemoHost carries the operations' MemoHost calls
 * to the wiring, to MemoWindows and, for the picker, to the password dialog it locks and unlocks.
 */
#include "passwords/forms/MemoCommands.h"

#include <memory>

#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "passwords/MemoryRules.h"
#include "passwords/forms/FormMemo.h"
#include "passwords/forms/FormPassword.h"

namespace dorvane {

MemoWindows::MemoWindows(State& state, Ui& ui, const Wiring& wiring)
    : state_(state), ui_(ui), wiring_(wiring) {}

MemoWindows::~MemoWindows() {
    // The window works on this object's state and wiring: it cannot outlive them.
    delete window_;
}

bool MemoWindows::WindowOpen() const {
    // QPointer resets to null when the window is deleted, so this turns false after the
    // deleteLater set up in ShowMemoWindow.
    return !window_.isNull();
}

// The memo window, when it is up, comes to the front instead of a command that would change the
// memo under it.
bool MemoWindows::RaiseOpenWindow() {
    if (!window_) return false;
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
    return true;
}

void MemoWindows::RunMenuCommand(void (*command)(State&, Ui&, MemoHost&)) {
    // A raised window or a command already running makes the call return without doing anything.
    // The flag stops a command from starting inside another while events run during it.
    if (RaiseOpenWindow() || commandRunning_) return;
    commandRunning_ = true;
    // The host lives on the stack only for the length of the command.
    QtMemoHost host(state_, ui_, *this);
    command(state_, ui_, host);
    commandRunning_ = false;
}

void MemoWindows::OpenPasswordMemo() {
    RunMenuCommand(::dorvane::OpenPasswordMemo);
}

void MemoWindows::ChangeMemoPassword() {
    RunMenuCommand(::dorvane::ChangeMemoPassword);
}

void MemoWindows::EraseMemo() {
    RunMenuCommand(::dorvane::EraseMemo);
}

void MemoWindows::PickFromMemo(FormPassword& form, State& state, Ui& ui) {
    // The menu's memo window works on the same records: the picker would read them over its edits.
    if (WindowOpen()) {
        // No picker runs while the memo window is open, and the beep is the only answer.
        ui.Beep();
        return;
    }
    QtMemoHost host(state, ui, *this, &form);
    const SecretBytes picked = OpenMemoFromPassword(state, ui, host);
    // An empty pick means nothing was chosen, and the boxes keep their text.
    if (!picked.empty()) form.SetBothBoxes(picked);
}

void MemoWindows::ShowMemoWindow(const SecretBytes& key) {
    if (RaiseOpenWindow()) return;
    // The host is made before the window because FormMemo takes it by reference. AdoptHost then
    // gives the window ownership so the host lives as long as the window.
    auto host = std::make_unique<QtMemoHost>(state_, ui_, *this);
    auto* window = new FormMemo(state_, ui_, wiring_, *host, MemoSessionFor(state_, MemoOpener::Menu, key));
    window->AdoptHost(std::move(host));
    // The window deletes itself once it finishes, which nulls window_ and reopens the menu
    // commands.
    QObject::connect(window, &QDialog::finished, window, &QObject::deleteLater);
    window_ = window;
    window->show();
}

QtMemoHost::QtMemoHost(State& state, Ui& ui, MemoWindows& windows, FormPassword* passwordForm)
    : state_(state), ui_(ui), windows_(windows), passwordForm_(passwordForm) {}

bool QtMemoHost::ShowPasswordDialog() {
    const Wiring& wiring = windows_.Wired();
    return wiring.ShowPasswordDialog(state_, ui_);
}

void QtMemoHost::HideMainWindow() {
    windows_.Wired().HideMainWindow();
}

void QtMemoHost::ShowMainWindow() {
    windows_.Wired().ShowMainWindow();
}

void QtMemoHost::DisableTrayMenus() {
    windows_.Wired().SetTrayMenusEnabled(false);
}

void QtMemoHost::EnableTrayMenus() {
    windows_.Wired().SetTrayMenusEnabled(true);
}

void QtMemoHost::ShowMemoWindow(const SecretBytes& key) {
    windows_.ShowMemoWindow(key);
}

void QtMemoHost::ShowMemoPicker() {
    FormMemo picker(state_, ui_, windows_.Wired(), *this,
                    MemoSessionFor(state_, MemoOpener::Picker, KeysOf(state_).MemoPassword));
    picker.exec();
}

void QtMemoHost::LockPasswordDialog(bool locked) {
    // Hosts made for the menu commands have no password form, so for them this does nothing.
    if (!passwordForm_) return;
    if (locked)
        passwordForm_->DisableFormPassword();
    else
        passwordForm_->EnableFormPassword();
}

void QtMemoHost::ShowFileWork(bool working) {
    ui_.SetBusy(working);
}

MemoryDisplay& QtMemoHost::Display() {
    return windows_.Wired().Memory;
}

}  // namespace dorvane
