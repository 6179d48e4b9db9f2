#include "passwords/forms/MemoCommands.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "passwords/MemoryRules.h"
#include "passwords/forms/FormMemo.h"
#include "passwords/forms/FormPassw.h"

namespace dorvane {

namespace {

QPointer<FormMemo>& OpenMemoWindow() {
    static QPointer<FormMemo> window;
    return window;
}

std::function<void(bool)>& TrayMenuLock() {
    static std::function<void(bool)> lock;
    return lock;
}

QWidget* MainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "FormMain") return window;
    return nullptr;
}

// The memo window, when it is up, comes to the front instead of a command that would change the
// memo under it.
bool RaiseOpenMemoWindow() {
    FormMemo* window = OpenMemoWindow();
    if (!window) return false;
    window->showNormal();
    window->raise();
    window->activateWindow();
    return true;
}

}  // namespace

QtMemoHost::QtMemoHost(State& state, Ui& ui, MemoryDisplay& display, FormPassw* passwordForm)
    : state_(state), ui_(ui), display_(display), passwordForm_(passwordForm) {}

bool QtMemoHost::ShowPasswordDialog() {
    return ::dorvane::ShowPasswordDialog(state_, ui_);
}

void QtMemoHost::HideMainWindow() {
    if (QWidget* main = MainWindow()) main->hide();
}

void QtMemoHost::ShowMainWindow() {
    if (QWidget* main = MainWindow()) main->show();
}

void QtMemoHost::DisableTrayMenus() {
    if (TrayMenuLock()) TrayMenuLock()(false);
}

void QtMemoHost::EnableTrayMenus() {
    if (TrayMenuLock()) TrayMenuLock()(true);
}

void QtMemoHost::ShowMemoWindow(const SecretBytes& key) {
    if (RaiseOpenMemoWindow()) return;
    auto host = std::make_unique<QtMemoHost>(state_, ui_, display_);
    auto* window = new FormMemo(state_, ui_, *host, MemoSessionFor(state_, 1, key));
    window->AdoptHost(std::move(host));
    QObject::connect(window, &QDialog::finished, window, &QObject::deleteLater);
    OpenMemoWindow() = window;
    window->show();
}

void QtMemoHost::ShowMemoPicker() {
    FormMemo picker(state_, ui_, *this, MemoSessionFor(state_, 2, state_.Keys.MemoPassword));
    picker.exec();
}

void QtMemoHost::LockPasswordDialog(bool locked) {
    if (!passwordForm_) return;
    if (locked)
        passwordForm_->DeEnableFormPassw();
    else
        passwordForm_->EnableFormPassw();
}

MemoryDisplay& QtMemoHost::Display() {
    return display_;
}

void QtMemoHost::SetTrayMenuLock(std::function<void(bool)> lock) {
    TrayMenuLock() = std::move(lock);
}

bool MemoWindowOpen() {
    return !OpenMemoWindow().isNull();
}

void RunOpenPasswordMemo(State& state, Ui& ui, MemoryDisplay& display) {
    if (RaiseOpenMemoWindow()) return;
    QtMemoHost host(state, ui, display);
    OpenPasswordMemo(state, ui, host);
}

void RunChangeMemoPassword(State& state, Ui& ui, MemoryDisplay& display) {
    if (RaiseOpenMemoWindow()) return;
    QtMemoHost host(state, ui, display);
    ChangeMemoPassword(state, ui, host);
}

void RunEraseMemo(State& state, Ui& ui, MemoryDisplay& display) {
    if (RaiseOpenMemoWindow()) return;
    QtMemoHost host(state, ui, display);
    EraseMemo(state, ui, host);
}

void InstallMemoPick(MemoryDisplay& display) {
    FormPassw::SetMemoPick([&display](FormPassw& form, State& state, Ui& ui) {
        // The menu's memo window works on the same records: the picker would read them over its edits.
        if (MemoWindowOpen()) {
            ui.Beep();
            return;
        }
        QtMemoHost host(state, ui, display, &form);
        const SecretBytes picked = OpenMemoFromPassw(state, ui, host);
        if (!picked.empty()) form.SetBothBoxes(picked);
    });
}

}  // namespace dorvane
