#include "core/Logs.h"

#include <array>
#include <exception>

#include "core/FatalError.h"
#include "core/FindFile.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {
constexpr std::size_t LogMessageWidth = 33;
constexpr std::size_t FolderLogNameLength = 14;  // "(" + 8 + ").log"
constexpr std::size_t FolderBaseLength = 10;
}  // namespace

std::string LogDateTail() {
    return "    Date: " + Trim(DateText()) + "  -  " + "Time: " + Trim(TimeText());
}

std::string LogLine(const std::string& message) {
    // A message that does not fit its column is cut: a log line is never worth ending the program.
    if (message.size() >= LogMessageWidth) return message.substr(0, LogMessageWidth) + LogDateTail();
    return message + std::string(LogMessageWidth - message.size(), ' ') + LogDateTail();
}

void WriteLogLine(State& st, Ui& ui, const std::string& message, const std::string& logName) {
    if (!SettingsOf(st).LogFileOn) return;
    try {
        if (PathsOf(st).WinDir.empty()) throw RuntimeError(ErrPathNotFound, "no data directory");
        const std::string line = LogLine(message) + "\r\n";
        FileHandle log =
            FileHandle::Open(JoinFolder(PathsOf(st).WinDir, logName + ".log"), FileHandle::Mode::Append);
        log.Append(line);
        log.Close();
    } catch (const RuntimeError& e) {
        FatalError(st, ui, e.Number());
    } catch (const std::exception&) {
        // Any error: a log line the user asked for that cannot be written ends the program.
        FatalError(st, ui, ErrPathFileAccess);
    }
}

std::string AttemptText(Attempt attempt) {
    static constexpr std::array<const char*, 10> texts{
        "ATTEMPT LISTING FOLDER",        "ATTEMPT OPENING FOLDER",
        "ATTEMPT MAKING BACKUP",         "ATTEMPT RESTORING BACKUP",
        "ATTEMPT MANAGING LOG FILE",     "ATTEMPT RECOVERING AN OLD SESSION",
        "ATTEMPT DELETING FOLDER",       "ATTEMPT OPENING PASSWORD MANAGER",
        "ATTEMPT OPENING PASSWORD MEMO", "ATTEMPT CHANGING MEMO PASSWORD",
    };
    const int code = static_cast<int>(attempt);
    if (code < 1 || code > static_cast<int>(texts.size())) return {};
    return texts[static_cast<std::size_t>(code - 1)];
}

void LogAttempt(State& st, Ui& ui, Attempt attempt) {
    if (!SettingsOf(st).LogFileOn) return;
    const std::string text = AttemptText(attempt);
    if (text.empty() || PathsOf(st).WinDir.empty()) return;

    ui.SetBusy(true);
    ui.LetEventsRun();
    struct BusyEnd {
        Ui& ui;
        ~BusyEnd() {
            ui.SetBusy(false);
            ui.LetEventsRun();
        }
    } busyEnd{ui};

    FileSearch finder(ui);
    finder.SetPath(PathsOf(st).WinDir + "/");
    finder.SetFileSpec(
        "(????????"
        ").log");  // split: "??)" reads as a trigraph
    std::vector<std::string> found;
    if (!finder.FindAllFiles(found)) return;

    for (const std::string& raw : found) {
        const std::string entry = Trim(raw);
        if (entry.size() <= 1 || entry.back() == '.') continue;
        const std::string name = entry.substr(entry.rfind('/') + 1);
        if (name.size() != FolderLogNameLength || !IsRegularFile(entry)) continue;
        // A log found in a subfolder is written to the data directory's log of the same name.
        WriteLogLine(st, ui, text, name.substr(0, FolderBaseLength));
    }
}

}  // namespace dorvane
