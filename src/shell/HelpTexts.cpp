/*
 * Builds the three help sets the viewer shows and the plain text it copies to the clipboard. Each
 * Fill function hands FillHelp a heading and a list of title and text pairs, and HelpLines joins
 * each topic's lines. Some texts are composed from the current paths and settings, so they hold
 * those values only as they were at the call. HelpClipboardText then walks a Help's cells from
 * topic 1 through HelpTopicCount and lays them out as one text.
 */
#include "shell/HelpTexts.h"

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "core/HelpSet.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/Help.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "platform/Runtime.h"

namespace dorvane {

namespace {

// A local name for the help set's line break, so the clipboard text separates heading, titles and
// texts with the same CR LF break that the header states for topic lines.
constexpr const char* LineBreak = HelpLineBreak;

// A folder as the user types it: without the trailing "/" the work folder's path carries.
std::string FolderText(const std::string& dir) {
    // "/home/u/data/" becomes "/home/u/data", while the root "/" is kept as it is, because
    // stripping its slash would leave an empty folder name.
    if (dir.size() > 1 && dir.back() == '/') return dir.substr(0, dir.size() - 1);
    // A path without a trailing slash is returned unchanged.
    return dir;
}

}  // namespace

// Reads WinDir, TempDir and MemoryClearMinutes once, at the call. The texts keep those values, so
// a later change of the clearing time or of the folders shows in the help only after this runs
// again.
void FillMainHelp(State& st) {
    // The folders in use, which DORVANE_HOME or the XDG variables may have moved.
    const std::string dataDir = FolderText(PathsOf(st).WinDir);
    const std::string workDir = FolderText(PathsOf(st).TempDir);
    // The line before ends with "Dorvane forgets them all at", so the two lines read as one
    // sentence. No space is written after "every", and the text of NumberTextWithSign follows it
    // directly.
    const std::string everyMinutes =
        "program shutdown, by clicking the Clear button, or automatically every" +
        NumberTextWithSign(SettingsOf(st).MemoryClearMinutes) + " minutes.";
    // Eleven topics in this order, well under the 20 title labels that HelpLayout.h provides. The
    // memory, backup and files topics splice in everyMinutes, dataDir and workDir as whole lines
    // or as the start of a line.
    FillHelp(
        HelpOf(st), "*** Dorvane HELP ***",
        {
            {"What is Dorvane?",
             HelpLines({"Dorvane is a set of privacy tools. It encrypts and hides your files,",
                        "and it can even bury them inside another file that keeps working as before.",
                        "It keeps a special folder that nobody can enter without its password,",
                        "and it manages an encrypted database of your passwords."})},
            {"Why should you use Dorvane?",
             HelpLines({"The Private Folder never relies on changing system files or settings:",
                        "it always encodes its data into an encrypted file and cleans up the drive,",
                        "so nothing of the folder is left in plain while it is closed."})},
            {"Features", HelpLines({"Dorvane gives you one interface for three functions:", "",
                                    "1. Password Memo database.", "2. File encryption and wiping utility.",
                                    "3. Private Folder utility."})},
            {"1. Password Memo",
             HelpLines({"Password Memo keeps up to 64 passwords with their accounts, user names",
                        "and descriptions in one encrypted file. You can search the records, copy a",
                        "password to Dorvane memory or to the clipboard, and hand it to any Dorvane",
                        "password request.", "", "You have only one password to remember: the memo's own."})},
            {"2. File encryption and wiping",
             HelpLines({"Dorvane compresses and encrypts one or more files into a single encrypted file:",
                        "a new archive, or data appended inside another file that keeps working.", "",
                        "Files and the trash can be wiped: their data is overwritten several times",
                        "before they are deleted, so that it cannot be read back from the drive."})},
            {"3. Private Folder",
             HelpLines({"The Private Folder is a folder that cannot be entered without its password.",
                        "Dorvane shows it when you open it and hides it again when you close it.",
                        "Different passwords give different folders, and a folder can be shared by",
                        "the workstations of a network (see the read-only mode in the Setup menu).",
                        "Before a folder is deleted, its data is changed by overwriting."})},
            {"Dorvane memory",
             HelpLines({"Dorvane memory keeps the last passwords you entered, so that you need not",
                        "type them again. The indicator shows which ones are kept: M (Password Memo),",
                        "F (file encryption), P (Private Folder) and G (password manager).",
                        "Dorvane forgets them all at", everyMinutes,
                        "The clearing time can be changed in the Setup menu (Advanced)."})},
            {"Drag and drop feature",
             HelpLines({"Files can be dragged from the desktop, from a file manager or from a mail",
                        "program and dropped on the Dorvane window: Dorvane then offers to encode,",
                        "decode or wipe them."})},
            {"Password Memo backup",
             HelpLines({"The memo file <Dorvane.mem> and its backup <Dorvane.mbk> (the session",
                        "before the last) reside in the data directory", dataDir + ".",
                        "Copy both files to a safe place now and then.", "",
                        "To print your memo, copy it to the clipboard and paste it into a text editor."})},
            {"Warnings",
             HelpLines({"There is no way to get back a lost password: without it, the data it protects",
                        "is lost too.", "",
                        "Key loggers and screen capture tools can record what you type and see:",
                        "keep them off the computer on which you use Dorvane."})},
            {"Dorvane files",
             HelpLines({"Dorvane keeps its settings file <Dorvane.ini>, the Password Memo files, the",
                        "password manager file and the Private Folder logs in its data directory",
                        dataDir + " (DORVANE_HOME, when set, names it).", "",
                        "Its work files go to a private temporary directory,", workDir + ",",
                        "and are wiped when Dorvane no longer needs them."})},
        });
}

// Every text here is fixed except the encrypted files location, which names the data folder as it
// is at the call, trimmed by the same FolderText.
void FillSetupHelp(State& st) {
    // Thirteen topics ordered alphabetically by title, so the advanced items stay grouped under
    // their shared prefix.
    FillHelp(
        HelpOf(st), "*** Dorvane Setup HELP ***",
        {
            {"Advanced:  Automatic shutdown",
             HelpLines({"Set Dorvane automatic shutdown at Private Folder closing.",
                        "Note: Automatic shutdown is disabled in Dorvane <Stay on tray> mode."})},
            {"Advanced:  Encryption standard",
             HelpLines(
                 {"Set Dorvane encryption algorithm.", "It is recommended setting standard to <strong>."})},
            {"Advanced:  Erasing standard",
             HelpLines({"Set the number of data wiping before file deletion."})},
            {"Advanced:  Memory clearing timer",
             HelpLines({"Set automatic clearing timer of Dorvane memory (default: 30 minutes)."})},
            {"Advanced:  Private Folder log file",
             HelpLines({"Enable Dorvane activity log file.",
                        "Log file is able to record attempts to manage Dorvane by wrong passwords.",
                        "So, log file recording can reveal unauthorized use of the program and",
                        "attempts to examine your data."})},
            {"Advanced:  Private Folder old files",
             HelpLines({"Set the number of Private Folder old sessions to retain."})},
            {"Advanced:  Read-only Private Folder",
             HelpLines({"Enable Private Folder read-only mode.",
                        "The option is useful in case of shared in LAN Private Folder.",
                        "In this case, you must set read-only mode on all workstations but one."})},
            {"Advanced:  Reset", HelpLines({"Reset all advanced menu items to default values."})},
            {"Background", HelpLines({"Set Dorvane background color."})},
            {"Mask password", HelpLines({"Mask/unmask Dorvane passwords."})},
            {"Private Folder location:  Private Folder default disk drive",
             HelpLines({"Set the drive in which Dorvane creates Private Folder", "(default drive:  ~/)."})},
            {"Private Folder location:  Private Folder encrypted files location",
             HelpLines(
                 {"Set the directory in which Dorvane stores encrypted files containing Private Folder data",
                  "(default directory:  " + FolderText(PathsOf(st).WinDir) + ")."})},
            {"Stay on tray", HelpLines({"Enable Dorvane <Stay on tray> mode.",
                                        "In this case, Dorvane will always restart automatically."})},
        });
}

void FillEncryptionHelp(State& st) {
    // Index n names 3n overwrites: standard 0 gives "zero" and standard 3 gives "nine".
    static constexpr const char* cycles[] = {"zero", "three", "six", "nine"};
    const int standard = SettingsOf(st).ErasingStandard;
    // A standard outside 0..3 falls back to "three", so the sentence is always complete; standard
    // 2 gives "(six changing cycles are on).".
    const std::string cyclesLine = std::string("(") +
                                   (standard >= 0 && standard <= 3 ? cycles[standard] : "three") +
                                   " changing cycles are on).";
    // Five topics. Encode and Decode pass one plain string each, while Erase and Wipe Recycle Bin
    // share cyclesLine, so both state the same count. The erase topic's first line has no closing
    // period, and cyclesLine follows it as the next line.
    FillHelp(
        HelpOf(st), "*** FILE ENCRYPTION AND WIPING HELP ***",
        {
            {"Encode", "Click this button to encode your data."},
            {"Decode", "Click this button to decode encrypted file and to restore your data."},
            {"Erase",
             HelpLines({"Click this button to erase files by multiple data changing to make useless file "
                        "undeletion",
                        cyclesLine})},
            {"Wipe Recycle Bin",
             HelpLines({"Click this button to empty the Recycle Bin", cyclesLine,
                        "Note: Wiping is limited to files and is exclusive of folders and hidden files."})},
            {"Notes",
             HelpLines(
                 {"It is possible to hide encoded data inside another still working above suspicion file. "
                  "This option is",
                  "useful if you wish to hide that you are hiding something. For instance, you can send "
                  "your lover a",
                  "serious DOC file bearing inside another sentimental DOC file, and so on...",
                  "IMPORTANT TIP:  if you have to exchange files with Dorvane previous version users (up "
                  "to v4.1),",
                  "you must set <Encryption standard> to Normal (v4.x), else your friends cannot decode "
                  "your files.",
                  "Otherwise, it is advised setting <Encryption standard> to Strong."})},
        });
}

// Topics are read from index 1, so index 0 of the title and text cells never appears. A heading
// "H" with one topic "Notes" gives H, four breaks, NOTES, two breaks, the topic's text and four
// breaks.
std::string HelpClipboardText(const Help& help) {
    const std::string fourBreaks = std::string(LineBreak) + LineBreak + LineBreak + LineBreak;
    // The heading is copied as stored; only the titles are upper-cased.
    std::string text = help.HelpHeading + fourBreaks;
    // With HelpTopicCount 0 the result is the heading and four breaks alone. The cells must hold
    // at least HelpTopicCount+1 entries, because they are indexed up to the count.
    for (int i = 1; i <= help.HelpTopicCount; ++i) {
        text += UCase(help.HelpTopicTitles[static_cast<std::size_t>(i)]);
        text += LineBreak;
        text += LineBreak;
        // The text keeps the line breaks it was filled with, so each topic's lines stay separate
        // in the copy.
        text += help.HelpTopicTexts[static_cast<std::size_t>(i)];
        text += fourBreaks;
    }
    return text;
}

}  // namespace dorvane
