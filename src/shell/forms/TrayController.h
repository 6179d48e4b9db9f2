#pragma once
// Moves the program between its main window and the notification area: loads and unloads the tray
// window, and at start-up in tray mode without a notification area goes on in the main window at
// once, moving to the tray should one appear within a few seconds (at log-on the panel may come up
// after the program).

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/Ui.h"
#include "core/forms/Wiring.h"
#include "shell/TrayMode.h"
#include "shell/forms/TrayIconPort.h"

namespace dorvane {

struct State;

class FormMain;
class FormTrayIcon;
class MemoryClock;

class TrayController : public QObject, public TrayModeHost {
    Q_OBJECT
  public:
    using IconFactory = std::function<std::unique_ptr<TrayIconPort>()>;

    // Wires the main window's "Stay on tray" to this controller; the tray windows it loads get the
    // wiring.
    TrayController(State& state, Ui& ui, MemoryClock& memory, const Wiring& wiring, FormMain& main,
                   IconFactory makeIcon, QObject* parent = nullptr);
    ~TrayController() override;

    bool TrayAvailable() override;
    bool ShowTrayWindow() override;
    void UnloadTrayWindow() override;
    void ShowMainWindow() override;
    void HideMainWindow() override;

    // Start-up in tray mode: the tray at once when there is one (true). Else false, with tray mode
    // off so that the main window shows at once; a tray that comes up within waitMilliseconds
    // (checked every pollMilliseconds) is still taken while the main window stands idle.
    bool StartInTray(int waitMilliseconds = 5000, int pollMilliseconds = 250);

    FormTrayIcon* Tray() const;
    // Locks (false) or unlocks (true) the tray window's five items by the tray's rules; nothing
    // while there is no tray window.
    void SetTrayMenusEnabled(bool enabled);

  private:
    void PollForTray();

    State& state_;
    Ui& ui_;
    MemoryClock& memory_;
    const Wiring& wiring_;
    FormMain& main_;
    IconFactory makeIcon_;
    std::unique_ptr<TrayIconPort> icon_;  // waiting for the tray window
    QPointer<FormTrayIcon> tray_;
    QTimer poll_;
    int waitLeft_ = 0;
};

}  // namespace dorvane
