/*
 * Works out what the Private Folder window shows: its caption, which items are enabled, which File
 * command each toolbar button runs, the two-row time-left labels and the help pages. Apart from
 * the help, each function works only on its arguments and returns a value for the window to apply.
 * FillFolderHelp instead writes the help pages into the shared help state, using the current
 * settings and limits.
 */
#include "folder/FolderWindowRules.h"

#include "core/HelpSet.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/Help.h"
#include "core/state/Look.h"
#include "core/state/Settings.h"
#include "platform/Runtime.h"

namespace dorvane {

const char* const FolderDropRefusal =
    "\nSORRY:  YOU CAN DRAG AND DROP FILES IN\nDorvane AND FILE ENCRYPTION FORMS ONLY !";
const char* const FolderLeftOpenWarning =
    "\nWARNING:  YOU HAVE LEFT THE FOLDER OPEN !\n\nTHE NEXT SESSION DO NOT FORGET TO CLOSE THE FOLDER !";

// Indexed by toolbar button number, as in FolderFileCommandForButton: slot 0 is unused and empty,
// and slots 1 to 8 run from Back to Help.
const std::array<const char*, 9> FolderButtonTips = {
    "",
    " Back ",
    " New folder ",
    " Delete folder ",
    " File list ",
    " Open folder ",
    " Close folder ",
    " Open password manager ",
    " Help ",
};

// A minimised window with an open folder always shows the short open caption and passes the
// read-only flag through unchanged. Otherwise read-only adds its prefix and sets the flag. For
// example, minimised, open and read-only gives "Private Folder: Open" with true, while the same
// folder in a normal window gives "Read-only Private Folder: Open" with true. A closed folder
// falls past the first test even when minimised.
FolderCaption FolderWindowCaptionFor(bool minimised, bool readOnlyFolder, const std::string& openFolderBase) {
    const bool open = !openFolderBase.empty();
    if (minimised && open) return {"Private Folder: Open", readOnlyFolder};
    if (readOnlyFolder) return {open ? "Read-only Private Folder: Open" : "Read-only Private Folder", true};
    return {open ? "Private Folder: Open" : "Private Folder", false};
}

// Read-only turns off every item that writes the shared encrypted files: new folder, delete all,
// close, backup and old session recovery. The log item follows its own setting alone. Change
// password depends only on a folder being open, so a closed folder disables it even when writable.
FolderWindowEnabling FolderWindowEnablingFor(bool readOnlyFolder, bool logFileOn,
                                             const std::string& openFolderBase) {
    const bool writable = !readOnlyFolder;
    FolderWindowEnabling e;
    e.newFolder = writable;
    e.deleteAll = writable;
    e.closeFolder = writable;
    e.backup = writable;
    e.oldSessionRecovery = writable;
    e.logFile = logFileOn;
    // Changing the password rewrites only the open folder's own files: allowed even read-only.
    e.changePassword = !openFolderBase.empty();
    return e;
}

// Button numbers match FolderButtonTips. Button 7 (password manager) and button 8 (Help) map to no
// File command, and so do 0 and anything outside 1 to 8, so the caller must handle those itself.
// The range test comes before indexing, so no out-of-range read occurs.
std::optional<FolderFileCommand> FolderFileCommandForButton(int button) {
    using enum FolderFileCommand;
    static constexpr std::optional<FolderFileCommand> commands[] = {std::nullopt, Back,         NewFolder,
                                                                    DeleteFolder, FileList,     OpenFolder,
                                                                    CloseFolder,  std::nullopt, std::nullopt};
    return button >= 1 && button <= 8 ? commands[button] : std::nullopt;
}

// Splits the text at its first newline into two rows. Each row is cut at its first ": " into a
// label that keeps the ": " and a value. For example, "Time: 5\nLeft: 3" gives {"Time: ", "5",
// "Left: ", "3"}. A row without ": " goes whole into its value slot and leaves its label empty,
// and text without a newline leaves both second-row slots empty.
std::array<std::string, 4> TimeLeftBoxLabels(const std::string& text) {
    std::array<std::string, 4> labels;
    const std::size_t lineEnd = text.find('\n');
    const std::string rows[2] = {text.substr(0, lineEnd),
                                 lineEnd == std::string::npos ? std::string() : text.substr(lineEnd + 1)};
    for (int row = 0; row < 2; ++row) {
        const std::size_t cut = rows[row].find(": ");
        if (cut == std::string::npos) {
            labels[static_cast<std::size_t>(row * 2 + 1)] = rows[row];
            continue;
        }
        labels[static_cast<std::size_t>(row * 2)] = rows[row].substr(0, cut + 2);
        labels[static_cast<std::size_t>(row * 2 + 1)] = rows[row].substr(cut + 2);
    }
    return labels;
}

void FillFolderHelp(State& st) {
    std::string sessions;
    // Settings 1, 2 and 3 become 1, 5 and 10 sessions, the same counts that CarryOverSessions
    // keeps. Any other value leaves the number out of the line.
    switch (SettingsOf(st).OldFilesCount) {
        case 1:
            sessions = "1";
            break;
        case 2:
            sessions = "5";
            break;
        case 3:
            sessions = "10";
            break;
        default:
            break;
    }
    const std::string sessionsLine = "Private Folder data about last " + sessions + " working session" +
                                     PluralS(static_cast<long>(Val(sessions))) + ".";
    // The limits are read from the look state when the help is filled, so the text shows whatever
    // counts are in force at that moment.
    const std::string limitsLine =
        "encoding is time consuming. Nevertheless, each folder can contain up to " +
        std::to_string(LookOf(st).MaxFolderDirs) + " subdirs/" + std::to_string(LookOf(st).MaxFolderFiles) +
        " files.";
    FillHelp(
        HelpOf(st), "*** PRIVATE FOLDER HELP ***",
        {
            {"How to use Private Folder",
             HelpLines({"The first step to create Private Folder is to click the NEW FOLDER button.",
                        "The chosen password will identify and recall your folder.",
                        "Dorvane opens (shows) and closes (hides) your folder on the selected disk drive.",
                        "Therefore, you must use your favorite programs to manage its content."})},
            {"New Folder", "Click this button to create a new secret folder at root level of disk drive."},
            {"Change Password", "1. Open folder.\n2. Click <Change password> option."},
            {"Delete All",
             "Click this option to erase all data about your folder (folder + encrypted files)."},
            {"Delete Folder", "Click this button to erase folder leaving unchanged encrypted files."},
            {"File List",
             "Click this button to examine Private Folder file list and to extract some files without "
             "opening "
             "Private Folder."},
            {"Open Folder", "Click this button to restore secret folder."},
            {"Close Folder",
             HelpLines({"Click this button to close secret folder.",
                        "IMPORTANT TIP:  Remember to close all Private Folder files before closing the "
                        "folder !"})},
            {"Password manager",
             HelpLines(
                 {"Click this option (shortcut: F2) to manage up to eight Private Folders by one password.",
                  "Password manager works on existing Private Folders only:",
                  "therefore, create your folders before adding them to the manager."})},
            {"Backup", HelpLines({"Click this option to backup encrypted files storing Private Folder data.",
                                  "It is possible to backup to 3.5\" 1.44 MB floppy disks too."})},
            {"Log file",
             HelpLines({"Click this option to manage Private Folder activity log file.",
                        "Log file can record unauthorized attempts to access Private Folder too !",
                        "The setup menu option <Advanced - Private Folder log file> must be On."})},
            {"Old session recovery", HelpLines({"Click this option to recover old encrypted files storing",
                                                sessionsLine, "Tip: you can change the number of old session",
                                                "copies by a specific advanced menu option."})},
            {"Private Folder in LAN",
             HelpLines(
                 {"One Private Folder can be shared by several workstations of a LAN",
                  "by moving its encrypted files to a shared directory (setup: encrypted files location).",
                  "Then the encrypted files must be managed as read-only by the setup option,",
                  "one user only being allowed to update them.",
                  "See the setup menu option <Advanced - Read-only Private Folder>."})},
            {"Notes",
             HelpLines(
                 {"Private Folder is a regular directory: any program can manage its content.",
                  "A pre-existing folder can be closed and hidden too, and one computer can keep several "
                  "folders by different passwords.",
                  "A Private Folder size above 30 MB is not advised because", limitsLine})},
        });
}

}  // namespace dorvane
