#pragma once
// The program's windows, made once and wired to each other: every entry of the wiring object is
// set here, and nowhere else. The program and the tests of the wiring build the same object, so
// what those tests prove is what the program runs.

#include "core/StateParts.h"
#include "core/Ui.h"
#include "core/forms/Wiring.h"
#include "fileenc/forms/EncryptionController.h"
#include "folder/forms/FolderWindows.h"
#include "folder/forms/ManagerWindows.h"
#include "passwords/forms/MemoCommands.h"
#include "shell/forms/FormMain.h"
#include "shell/forms/MemoryClock.h"
#include "shell/forms/QtStartupHost.h"
#include "shell/forms/TrayController.h"

namespace dorvane {

struct ProgramWindows {
    // Throws std::logic_error when an entry of the wiring was left empty.
    ProgramWindows(State& state, Ui& ui, MemoryClock& memory, TrayController::IconFactory makeTrayIcon);
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    Wiring wiring;
    MemoWindows memo;
    // The main window exists, unseen, while the start-up runs: it is the first of the program's
    // windows the other instances count.
    FormMain main;
    QtStartupHost startupHost;
    TrayController tray;
    EncryptionController encryption;
    FolderWindows folders;
    ManagerWindows managerWindows;
};

}  // namespace dorvane
