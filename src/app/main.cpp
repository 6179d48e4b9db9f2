#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandTrap.h"
#include "app/ProgramWindows.h"
#include "app/SecretsAtExit.h"
#include "core/FatalError.h"
#include "core/State.h"
#include "core/forms/QtSettingsOffDisk.h"
#include "core/forms/QtUi.h"
#include "passwords/forms/SecretClipboard.h"
#include "platform/DataDirs.h"
#include "platform/Desktop.h"
#include "platform/ProcessProtection.h"
#include "platform/SystemCalls.h"
#include "shell/BuildDate.h"
#include "shell/CommandLineFiles.h"
#include "shell/Startup.h"
#include "shell/TrayMode.h"
#include "shell/forms/InstanceChannel.h"
#include "shell/forms/MemoryClock.h"
#include "shell/forms/Pictures.h"
#include "shell/forms/TrayIconPort.h"

namespace {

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
    ProgramApplication app(argc, argv);
    KeepQtSettingsOffDisk();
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
    ForgetSecretsAtExit(state);
    app.TrapErrors(state, ui);

    InstanceLock lock;
    // Every window that opens another feature's window, or reaches the tray or the main window,
    // finds it through the wiring made here.
    ProgramWindows windows(state, ui, memory, &MakeDesktopTrayIcon);
    FormMain& main = windows.main;
    QtStartupHost& host = windows.startupHost;

    RunStartup(state, ui, host, lock, BuildDateText(), commandLine);
    if (const InstanceChannel* channel = host.Channel()) {
        instanceSocketPath = QFile::encodeName(channel->SocketPath()).toStdString();
        std::atexit(RemoveInstanceSocket);
    }
    if (state.Process.StartedWithFileArgs) {
        // Neither the main window nor the tray: the files are handled and the program ends.
        RunTrapped(state, ui, [&windows] { windows.encryption.HandleDrop(DropOrigin::MainWindow); });
        ExitIfStartedWithFiles(state, ui);
    }

    main.LoadWindow();
    if (!state.Look.TrayModeActive) main.show();
    const int result = app.exec();
    ForgetSecretsNow();
    return result;
}
