#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/FatalError.h"
#include "core/State.h"
#include "core/forms/QtUi.h"
#include "core/forms/Wiring.h"
#include "fileenc/forms/EncryptionController.h"
#include "folder/backup/BackupAction.h"
#include "folder/forms/FolderWindows.h"
#include "folder/forms/FormDrive.h"
#include "folder/forms/ManagerWindows.h"
#include "folder/manager/ManagerCommand.h"
#include "folder/tools/LogManagement.h"
#include "passwords/MemoryRules.h"
#include "passwords/forms/FormMemoryStatus.h"
#include "passwords/forms/FormPassw.h"
#include "passwords/forms/MemoCommands.h"
#include "passwords/forms/SecretClipboard.h"
#include "platform/DataDirs.h"
#include "platform/Desktop.h"
#include "platform/ProcessProtection.h"
#include "platform/SystemCalls.h"
#include "shell/BuildDate.h"
#include "shell/CommandLineFiles.h"
#include "shell/HelpTexts.h"
#include "shell/Startup.h"
#include "shell/TrayMode.h"
#include "shell/forms/FormHelp.h"
#include "shell/forms/FormMain.h"
#include "shell/forms/InstanceChannel.h"
#include "shell/forms/MemoryClock.h"
#include "shell/forms/Pictures.h"
#include "shell/forms/QtStartupHost.h"
#include "shell/forms/TrayController.h"
#include "shell/forms/TrayIconPort.h"

namespace {

// The process may end from anywhere (std::exit): its passwords and keys are overwritten first, and
// a password it put on the clipboard is taken off.
dorvane::State* programState = nullptr;
void ForgetSecretsAtExit() {
    dorvane::ClearProgramClipboardText();
    if (programState) {
        dorvane::ForgetSecrets(*programState);
        dorvane::ClearMemoRecords(programState->Memo);
    }
}

// The process may end from anywhere (std::exit): its socket goes with it.
std::string instanceSocketPath;
void RemoveInstanceSocket() {
    if (!instanceSocketPath.empty()) dorvane::SysUnlink(instanceSocketPath.c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace dorvane;
    ProtectProcessMemory();
    SetPrivateUmask();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The desktop matches the windows to the installed menu entry, and shows the program's picture.
    QGuiApplication::setDesktopFileName("dorvane");
    QApplication::setWindowIcon(ProgramIcon());
    ClearProgramClipboardTextAtQuit(app);
    // The names as bytes, once the application has taken its own options, made absolute now: the
    // working directory is the one they were given in.
    StartupCommandLine commandLine;
    commandLine.ProgramPath = ProgramFilePath();
    for (int i = 1; i < argc; ++i) commandLine.Files.push_back(AbsoluteArgument(argv[i]));

    State state;
    QtUi ui(state);
    MemoryClock memory(state, &ClearProgramClipboardText);
    programState = &state;
    std::atexit(ForgetSecretsAtExit);

    // Every window that opens another feature's window, or reaches the tray or the main window,
    // finds it here.
    Wiring wiring(memory);
    MemoWindows memo(state, ui, wiring);
    // The main window exists, unseen, while the start-up runs: it is the first of the program's
    // windows the other instances count.
    FormMain main(state, ui, memory, wiring);
    QtStartupHost host(state, wiring);
    InstanceLock lock;
    TrayController tray(state, ui, memory, wiring, main, &MakeDesktopTrayIcon);
    EncryptionController encryption(state, ui, wiring);
    FolderWindows folders(state, ui, wiring);
    wiring.ShowHelp = &ShowHelpForm;
    wiring.ShowEncryptionHelp = [](State& st, Ui& u) {
        FillEncryptionHelp(st);
        ShowHelpForm(st, u);
    };
    wiring.OpenEncryption = [&encryption] { encryption.Open(); };
    wiring.UnloadEncryption = [&encryption] { encryption.Unload(); };
    ManagerWindows managerWindows(state, ui, wiring, nullptr);
    folders.OpenManager = [&state, &ui, &folders, &managerWindows] {
        OpenManager_Click(state, ui, folders, managerWindows);
    };
    folders.RemoveSettings = [&state, &ui, &folders] { RemoveSettings_Click(state, ui, folders); };
    wiring.OpenFolders = [&folders] { folders.Open(); };
    wiring.UnloadFolders = [&folders] { folders.Unload(); };
    folders.BackupAction = [&](int index) { BackupAction_Click(state, ui, folders, index); };
    folders.LogFileManagement = [&](int index) { LogFileManagement_Click(state, ui, folders, index); };
    wiring.HandleDroppedFiles = [&encryption](int source) { encryption.HandleDrop(source); };
    wiring.ShowPasswordDialog = [&wiring](State& st, Ui& u) { return ShowPasswordDialog(st, u, wiring); };
    wiring.ShowMemoryStatus = &ShowMemoryStatus;
    wiring.ShowDriveChooser = &ShowDriveChooser;
    wiring.OpenPasswordMemo = [&memo] { memo.OpenPasswordMemo(); };
    wiring.ChangeMemoPassword = [&memo] { memo.ChangeMemoPassword(); };
    wiring.EraseMemo = [&memo] { memo.EraseMemo(); };
    wiring.PickFromMemo = [&memo](FormPassw& form, State& st, Ui& u) { memo.PickFromMemo(form, st, u); };
    wiring.HideMainWindow = [&main] { main.hide(); };
    wiring.ShowMainWindow = [&main] { main.show(); };
    wiring.SetTrayMenusEnabled = [&tray](bool enabled) { tray.SetTrayMenusEnabled(enabled); };
    wiring.CloseOtherInstances = [&host](const QString& text) {
        if (InstanceChannel* channel = host.Channel()) channel->CloseOtherWindows(text);
    };
    wiring.StartInTray = [&tray] { return tray.StartInTray(); };

    RunStartup(state, ui, host, lock, BuildDateText(), commandLine);
    if (const InstanceChannel* channel = host.Channel()) {
        instanceSocketPath = QFile::encodeName(channel->SocketPath()).toStdString();
        std::atexit(RemoveInstanceSocket);
    }
    if (state.Process.StartedWithFileArgs == -1) {
        // Neither the main window nor the tray: the files are handled and the program ends.
        encryption.HandleDrop(1);
        ExitIfStartedWithFiles(state, ui);
    }

    main.Form_Load();
    if (state.Look.TrayModeActive == 0) main.show();
    const int result = app.exec();
    ForgetSecretsAtExit();
    programState = nullptr;
    return result;
}
