#pragma once
// What the main-window and tray window tests share: the main window and its tray controller over a
// prepared home, as start-up makes them, with a fake notification area; torn down in reverse.

#include <QObject>
#include <memory>

#include "SetupFixture.h"
#include "core/State.h"
#include "shell/forms/FormMain.h"
#include "shell/forms/MemoryClock.h"
#include "shell/forms/TrayController.h"
#include "support/QuietWiring.h"
#include "support/ScriptedUi.h"

namespace dorvane::testing {

class ShellWindowsTest : public QObject {
  protected:
    void MakeWindows() {
        home = std::make_unique<SetupHome>();
        state = State();
        ui = std::make_unique<ScriptedUi>();
        home->Prepare(state, *ui);
        memory = std::make_unique<MemoryClock>(state);
        wiring = std::make_unique<Wiring>(*memory);
        QuietRemainingEntries(*wiring);
        form = std::make_unique<FormMain>(state, *ui, *memory, *wiring);
        form->LoadWindow();
        trayRecord = std::make_shared<FakeTrayIcon::Record>();
        tray = std::make_unique<TrayController>(state, *ui, *memory, *wiring, *form, [this] {
            return std::make_unique<FakeTrayIcon>(trayRecord);
        });
    }
    void DropWindows() {
        tray.reset();
        form.reset();
        wiring.reset();
        memory.reset();
        ui.reset();
        home.reset();
    }

    std::unique_ptr<SetupHome> home;
    State state;
    std::unique_ptr<ScriptedUi> ui;
    std::unique_ptr<MemoryClock> memory;
    std::unique_ptr<Wiring> wiring;
    std::unique_ptr<FormMain> form;
    std::shared_ptr<FakeTrayIcon::Record> trayRecord;
    std::unique_ptr<TrayController> tray;
};

}  // namespace dorvane::testing
