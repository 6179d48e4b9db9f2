/*
 * Runs the Private Folder window's log-file submenu. ManageLogFile settles which folder is meant
 * (the open one, or the one a password names whose data file exists in the encrypted-files
 * location), disables the folder window and hands off to DeleteLog or ShowLog; a guard then
 * empties FolderFileBase and enables the window again on every way out. ShowLog reads the log with
 * ReadLogLines and passes the rows to the viewer, whose caption and copied text LogViewerCaption
 * and LogClipboardText build. Each log sits in the data directory under the folder's base name.
 */
#include "folder/tools/LogManagement.h"

#include <exception>

#include "core/Files.h"
#include "core/Logs.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/VisibleName.h"
#include "core/state/DialogExchange.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/store/FolderDialogs.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

constexpr const char* FolderMissingMessage = "\n\nERROR:  FOLDER DOESN'T EXIST !";
constexpr const char* DeleteQuestion = "\n\nARE YOU SURE YOU WANT TO DELETE LOG FILE ?";
constexpr const char* LogMissingMessage = "\n\nWARNING:  LOG FILE DOESN'T EXIST !";
// Bytes asked for per read; a line may span several chunks and is assembled in ReadLogLines.
constexpr std::size_t ReadChunk = 65536;

void WarnLogMissing(State& st, Ui& ui, FolderUi& fui) {
    ui.Beep();
    FolderMessage(st, fui, LogMissingMessage);
}

void DeleteLog(State& st, Ui& ui, FolderUi& fui, const std::string& log) {
    // Any answer but Yes leaves the log untouched.
    if (FolderMessage(st, fui, DeleteQuestion, MessageKind::YesDestroys) != Answer::Yes) return;
    if (FileSurelyAbsent(log)) {
        WarnLogMissing(st, ui, fui);
    } else {
        KillFileSafe(st, ui, log);
    }
}

void ShowLog(State& st, Ui& ui, FolderUi& fui, const std::string& base) {
    // The line is written before the log is read, so when logging is on the viewer shows this very
    // entry.
    WriteLogLine(st, ui, "SHOWING LOG FILE", base);
    const std::string log = FolderLogPath(PathsOf(st), base);
    // Logging may have been switched off since the submenu was offered: then nothing was appended
    // and there may be no log at all.
    if (!IsRegularFile(log)) {
        WarnLogMissing(st, ui, fui);
        return;
    }
    std::vector<std::string> rows;
    try {
        rows = ReadLogLines(log);
    } catch (const RuntimeError& e) {
        // Kept alive only while the info box is up, so the box is shown with the folder window set
        // aside.
        const FolderWindowAside aside(fui);
        ui.ShowInfoBox("", RuntimeErrorText(e.Number()));
        return;
    }
    fui.ShowLogViewer(rows);
}

}  // namespace

std::string FolderLogPath(const Paths& paths, const std::string& base) {
    return JoinFolder(paths.WinDir, base + ".log");
}

std::vector<std::string> ReadLogLines(const std::string& path) {
    const FileHandle log = FileHandle::Open(path, FileHandle::Mode::Read);
    std::vector<std::string> lines;
    std::string line;
    std::string buffer(ReadChunk, '\0');
    // Example: one chunk ends "ab\r" and the next starts "\ncd": "ab" is pushed, the flag is set,
    // the next chunk starts at 1, and "cd" follows without an empty line between.
    bool afterCr = false;  // the last read ended a line with CR: a LF opening this one belongs to it
    for (std::int64_t offset = 0;;) {
        const std::size_t got = log.ReadAt(offset, buffer.data(), buffer.size());
        if (got == 0) break;
        offset += static_cast<std::int64_t>(got);
        const std::string_view chunk(buffer.data(), got);
        // got is above zero here, so front() always has a byte to read.
        std::size_t start = afterCr && chunk.front() == '\n' ? 1 : 0;
        afterCr = false;
        while (start < chunk.size()) {
            const std::size_t end = chunk.find_first_of("\r\n", start);
            // No line end left in this chunk: the rest is kept in line and completed by the next
            // read.
            if (end == std::string_view::npos) {
                line.append(chunk.substr(start));
                break;
            }
            line.append(chunk.substr(start, end - start));
            // Empty lines between two line ends are kept as empty rows.
            lines.push_back(std::move(line));
            line.clear();
            start = end + 1;
            // A CR followed by LF in the same chunk ends only one line; a CR as the chunk's last
            // byte defers that check to the next chunk.
            if (chunk[end] == '\r') {
                if (start == chunk.size()) {
                    afterCr = true;
                } else if (chunk[start] == '\n') {
                    ++start;
                }
            }
        }
    }
    // Only a non-empty unterminated tail is added; a file ending in a line end adds nothing here.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string LogViewerCaption(std::string_view base) {
    std::string caption = "--->  ";
    caption += NameInText(base);
    caption += ".log";
    return caption;
}

std::string LogClipboardText(std::string_view base, const std::vector<std::string>& rows) {
    if (rows.empty()) return {};
    // Exact length: 3 for "\r\n\n" and 2 per row for "\r\n"; for rows "x" and "yz" that is the
    // caption's size plus 10.
    std::size_t size = LogViewerCaption(base).size() + 3;
    for (const std::string& row : rows) size += row.size() + 2;
    std::string text;
    text.reserve(size);
    text += LogViewerCaption(base);
    text += "\r\n\n";
    for (const std::string& row : rows) {
        text += row;
        text += "\r\n";
    }
    return text;
}

void ManageLogFile(State& st, Ui& ui, FolderUi& fui, FolderLogFileCommand command) {
    PasswordKeySet& keys = KeysOf(st);
    // With a folder open, no password is asked and its base is taken as it stands.
    if (!ProcessOf(st).OpenFolderFileBase.empty()) {
        fui.DisableFolderWindow();
        keys.FolderFileBase = ProcessOf(st).OpenFolderFileBase;
    } else {
        if (!AskPassword(st, fui,
                         {PasswordKindFolder, PasswordAsk::Existing, "Log File Management", "Password"}))
            return;
        // A password whose folder has no data file in the configured location ends the command
        // with a warning, before the window is disabled.
        if (FileSurelyAbsent(
                JoinFolder(SettingsOf(st).PrivateFolderLocation, keys.FolderFileBase + ".dat"))) {
            LogAttempt(st, ui, Attempt::ManagingLogFile);
            ui.Beep();
            FolderMessage(st, fui, FolderMissingMessage);
            return;
        }
        WriteLogLine(st, ui, "MANAGING LOG FILE", keys.FolderFileBase);
        fui.DisableFolderWindow();
    }

    // The window comes back and the folder is forgotten whatever ends the command.
    struct CommandEnd {
        State& st;
        FolderUi& fui;
        // Runs on each return below, including one through an exception, after the window was
        // disabled.
        ~CommandEnd() {
            KeysOf(st).FolderFileBase.clear();
            fui.EnableFolderWindow();
        }
    } commandEnd{st, fui};

    const std::string base = keys.FolderFileBase;
    // A command other than the two listed does nothing, but the guard still clears and enables.
    switch (command) {
        case FolderLogFileCommand::Delete:
            return DeleteLog(st, ui, fui, FolderLogPath(PathsOf(st), base));
        case FolderLogFileCommand::Show:
            return ShowLog(st, ui, fui, base);
    }
}

}  // namespace dorvane
