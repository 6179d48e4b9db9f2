/*
 * Builds every window of the program, then fills the shared Wiring with lambdas that reach them,
 * so windows open one another only through the wiring. The members are built in declaration order
 * and each is given the wiring before any entry is set. WireWindows runs last and ends with
 * RequireEveryEntry, which rejects a wiring with an empty entry.
 */
#include "app/ProgramWindows.h"

#include <utility>

#include "core/MemoryDisplay.h"
#include "core/forms/ShowAgain.h"
#include "folder/backup/BackupAction.h"
#include "folder/forms/FormDrive.h"
#include "folder/manager/ManagerCommand.h"
#include "folder/tools/LogManagement.h"
#include "passwords/MemoryRules.h"
#include "passwords/forms/FormMemoryStatus.h"
#include "passwords/forms/FormPassword.h"
#include "shell/HelpTexts.h"
#include "shell/forms/FormHelp.h"
#include "shell/forms/InstanceChannel.h"

namespace dorvane {

namespace {

void WireWindows(ProgramWindows& windows, State& state, Ui& ui) {
    Wiring& wiring = windows.wiring;
    wiring.ShowHelp = &ShowHelpForm;
    // The help text is filled with the encryption help before the common help form is shown.
    wiring.ShowEncryptionHelp = [](State& st, Ui& u) {
        FillEncryptionHelp(st);
        ShowHelpForm(st, u);
    };
    wiring.ShowPasswordDialog = [&wiring](State& st, Ui& u) { return ShowPasswordDialog(st, u, wiring); };
    // After the refused password is forgotten, the memory icon is refreshed through the wiring's
    // Memory.
    wiring.ForgetRefusedPassword = [&wiring](State& st, PasswordKindCode kind) {
        ForgetRefusedPassword(st, kind);
        wiring.Memory.SetIconMemory();
    };
    wiring.ShowMemoryStatus = &ShowMemoryStatus;
    wiring.ShowDriveChooser = &ShowDriveChooser;

    MemoWindows& memo = windows.memo;
    wiring.OpenPasswordMemo = [&memo] { memo.OpenPasswordMemo(); };
    wiring.ChangeMemoPassword = [&memo] { memo.ChangeMemoPassword(); };
    wiring.EraseMemo = [&memo] { memo.EraseMemo(); };
    wiring.PickFromMemo = [&memo](FormPassword& form, State& st, Ui& u) { memo.PickFromMemo(form, st, u); };

    EncryptionController& encryption = windows.encryption;
    wiring.OpenEncryption = [&encryption] { encryption.Open(); };
    wiring.UnloadEncryption = [&encryption] { encryption.Unload(); };
    wiring.HandleDroppedFiles = [&encryption](DropOrigin source) { encryption.HandleDrop(source); };

    FolderWindows& folders = windows.folders;
    wiring.OpenFolders = [&folders] { folders.Open(); };
    wiring.UnloadFolders = [&folders] { folders.Unload(); };
    // These lambdas hold references to the caller's state and ui and to this object's members, so
    // they may only be called while all of those live.
    wiring.OpenPasswordManager = [&state, &ui, &folders, &manager = windows.managerWindows] {
        OpenPasswordManager(state, ui, folders, manager);
    };
    wiring.ErasePasswordManager = [&state, &ui, &folders] { ErasePasswordManager(state, ui, folders); };
    wiring.FolderBackup = [&state, &ui, &folders](FolderBackupCommand command) {
        BackupOrRestore(state, ui, folders, command);
    };
    wiring.FolderLogFile = [&state, &ui, &folders](FolderLogFileCommand command) {
        ManageLogFile(state, ui, folders, command);
    };

    FormMain& main = windows.main;
    wiring.HideMainWindow = [&main] { main.hide(); };
    wiring.ShowMainWindow = [&main] { ShowAgain(&main); };

    TrayController& tray = windows.tray;
    wiring.StartInTray = [&tray] { return tray.StartInTray(); };
    wiring.SetTrayMenusEnabled = [&tray](bool enabled) { tray.SetTrayMenusEnabled(enabled); };
    // The channel is looked up on each call, not at wiring time; when there is none yet, nothing
    // is sent.
    wiring.CloseOtherInstances = [&host = windows.startupHost](const QString& text) {
        if (InstanceChannel* channel = host.Channel()) channel->CloseOtherWindows(text);
    };

    // Throws when an entry stayed empty, so construction fails instead of leaving a window with a
    // missing link.
    RequireEveryEntry(wiring);
}

}  // namespace

// The wiring comes first because every other member is handed it; main comes before tray, which is
// given main.
ProgramWindows::ProgramWindows(State& state, Ui& ui, MemoryClock& memory,
                               TrayController::IconFactory makeTrayIcon)
    : wiring(memory),
      memo(state, ui, wiring),
      main(state, ui, memory, wiring),
      startupHost(state, wiring),
      tray(state, ui, memory, wiring, main, std::move(makeTrayIcon)),
      encryption(state, ui, wiring),
      folders(state, ui, wiring),
      managerWindows(state, ui, wiring, nullptr) {
    // Wiring runs only after every member is built, so no entry points at an unbuilt window.
    WireWindows(*this, state, ui);
}

}  // namespace dorvane
