#include "core/FatalError.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/Files.h"
#include "core/Logs.h"
#include "core/Messages.h"
#include "core/SettingsAside.h"
#include "core/StateParts.h"
#include "core/state/Look.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {
constexpr long FirstInternalCode = 99901;
constexpr long LastNumberedInternalCode = 99908;
constexpr int FatalExitCode = 1;

constexpr const char* GeneralMessage = "\nDorvane ERROR !\n\nCheck Dorvane.log file for details.";
constexpr const char* NewerVersionMessage =
    "\n\nDorvane ISN'T ABLE TO MANAGE A FILE.\n\nDOWNLOAD THE LAST Dorvane VERSION !";
constexpr const char* NewerVersionLogText =
    "Dorvane isn't able to manage a file. Download the last Dorvane version !";
}  // namespace

std::string ErrorLogText(long code) {
    if (code >= FirstInternalCode && code <= LastNumberedInternalCode)
        return "Dorvane internal error (" + std::to_string(code - FirstInternalCode + 1) + ")";
    if (code == ErrNewerFileVersion) return NewerVersionLogText;
    return RuntimeErrorText(code);
}

void WriteErrorLog(const State& st, long code) {
    WriteErrorLogLine(st, ErrorLogText(code));
}

void WriteErrorLogLine(const State& st, const std::string& message) {
    const std::string line = message + LogDateTail();
    const std::string& winDir = PathsOf(st).WinDir;
    if (!winDir.empty()) {
        try {
            FileHandle log = FileHandle::Open(winDir + "/Dorvane.log", FileHandle::Mode::Append);
            log.Append(line + "\r\n");
            log.Close();
            return;
        } catch (const std::exception&) {
            // The program ends in any case: a log that cannot be written must not stop the steps
            // the user relies on, nor leave the cause untold.
        }
    }
    const std::string text = "Dorvane: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void FatalError(State& st, Ui& ui, long code) {
    const std::string& winDir = PathsOf(st).WinDir;
    const bool haveWinDir = !winDir.empty();

    if (code == ErrNewerFileVersion) {
        ui.SetBusy(false);
        ShowMessage(st, ui, NewerVersionMessage);
    }

    WriteErrorLog(st, code);

    if (code != ErrNewerFileVersion) {
        // Set aside, not deleted: it holds where the user's data files are.
        if (haveWinDir) SetSettingsFileAside(st);
        ui.SetBusy(false);
        LookOf(st).BackgroundColor = Rgb(LookOf(st).DefaultBackgroundRed, LookOf(st).DefaultBackgroundGreen,
                                         LookOf(st).DefaultBackgroundBlue);
        ShowMessage(st, ui, GeneralMessage);
    }

    // The closing marker stays: it says a data file was being written and is not complete, which
    // the next start repairs (and a second instance must never take it from a running close).
    if (haveWinDir) {
        if (SettingsOf(st).StayOnTray) {
            RemoveAutostartEntry();
            ui.Sleep(500);
        }
    }
    EndProgram(ui, FatalExitCode);
}

void EndProgram(Ui& ui, int exitCode) {
    ui.EndProcess(exitCode);
    std::abort();  // a Ui whose EndProcess returned: never run on
}

void ExitIfStartedWithFiles(State& st, Ui& ui) {
    if (ProcessOf(st).StartedWithFileArgs) EndProgram(ui);
}

}  // namespace dorvane
