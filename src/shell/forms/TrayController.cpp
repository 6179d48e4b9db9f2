#include "shell/forms/TrayController.h"

#include <QApplication>

#include "core/LongWork.h"

#include "core/StateParts.h"
#include "core/forms/ShowAgain.h"
#include "core/state/Look.h"
#include "core/state/Settings.h"
#include "shell/forms/FormMain.h"
#include "shell/forms/FormTrayIcon.h"
#include "shell/forms/SetupMenu.h"

namespace dorvane {

TrayController::TrayController(State& state, Ui& ui, MemoryClock& memory, const Wiring& wiring,
                               FormMain& main, IconFactory makeIcon, QObject* parent)
    : QObject(parent),
      state_(state),
      ui_(ui),
      memory_(memory),
      wiring_(wiring),
      main_(main),
      makeIcon_(std::move(makeIcon)) {
    main_.Setup->ToggleTray = [this] { ToggleStayOnTray(state_, ui_, *this); };
    connect(&poll_, &QTimer::timeout, this, &TrayController::PollForTray);
}

TrayController::~TrayController() {
    delete tray_;
}

// Out of line: turning the guarded pointer back into a window pointer needs the whole window type.
FormTrayIcon* TrayController::Tray() const {
    return tray_;
}

bool TrayController::TrayAvailable() {
    if (tray_) return true;
    if (!icon_) icon_ = makeIcon_();
    return icon_->Available();
}

bool TrayController::ShowTrayWindow() {
    if (tray_) return true;
    if (!TrayAvailable()) return false;
    tray_ = new FormTrayIcon(state_, ui_, memory_, wiring_, &main_, std::move(icon_));
    tray_->Setup->ToggleTray = [this] { ToggleStayOnTray(state_, ui_, *this); };
    tray_->LoadWindow();
    return true;
}

void TrayController::UnloadTrayWindow() {
    if (!tray_) return;
    tray_->UnloadWindow();
    // The menu that asked may still be on the stack.
    tray_->deleteLater();
    tray_ = nullptr;
}

void TrayController::SetTrayMenusEnabled(bool enabled) {
    if (!tray_) return;
    if (enabled)
        EnableTrayMenus(state_, *tray_);
    else
        DisableTrayMenus(state_, *tray_);
}

void TrayController::ShowMainWindow() {
    ShowAgain(&main_);
}

void TrayController::HideMainWindow() {
    main_.hide();
}

bool TrayController::StartInTray(int waitMilliseconds, int pollMilliseconds) {
    if (ShowTrayWindow()) {
        HideMainWindow();
        return true;
    }
    // The setting stays for the next start; this session goes on in the main window.
    LookOf(state_).TrayModeActive = false;
    waitLeft_ = waitMilliseconds;
    poll_.setInterval(pollMilliseconds);
    poll_.start();
    return false;
}

void TrayController::PollForTray() {
    waitLeft_ -= poll_.interval();
    if (!SettingsOf(state_).StayOnTray || LookOf(state_).TrayModeActive) {
        poll_.stop();  // tray mode was switched off, or on, meanwhile
        return;
    }
    // Never from under the user's work: only a main window that stands alone and idle moves.
    const bool idle = main_.isVisible() && !QApplication::activeModalWidget() && !LongWorkRunning(state_);
    if (idle && TrayAvailable()) {
        poll_.stop();
        LookOf(state_).TrayModeActive = true;
        if (ShowTrayWindow())
            HideMainWindow();
        else
            LookOf(state_).TrayModeActive = false;
        return;
    }
    if (waitLeft_ <= 0) poll_.stop();
}

}  // namespace dorvane
