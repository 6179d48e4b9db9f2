#pragma once
// What the Private Folder window shows, decided from the shared state alone: its caption, which
// commands are enabled, the toolbar's tooltips, the rows of the time-left box and the help set.
// Plain functions, so that the window only applies them.

#include <array>
#include <optional>
#include <string>

#include "folder/FolderCommands.h"

namespace dorvane {

struct State;

struct FolderCaption {
    std::string caption;
    // The New folder and Close folder buttons show their read-only pictures.
    bool readOnlyPictures = false;
};

// The caption by the open folder and the read-only setting; a minimised window with a folder
// open says so whatever the setting.
FolderCaption FolderWindowCaptionFor(bool minimised, bool readOnlyFolder, const std::string& openFolderBase);

// The items the window enables and disables; every other item is always enabled.
struct FolderWindowEnabling {
    bool newFolder = true;           // File item 1, and its button
    bool changePassword = false;     // File item 2: only while a folder is open, read-only or not
    bool deleteAll = true;           // File item 3
    bool closeFolder = true;         // File item 7, and its button
    bool backup = true;              // Utilities item 1
    bool logFile = true;             // Utilities item 2
    bool oldSessionRecovery = true;  // Utilities item 3
};
FolderWindowEnabling FolderWindowEnablingFor(bool readOnlyFolder, bool logFileOn,
                                             const std::string& openFolderBase);

// Tooltips of the toolbar buttons 1 to 8 (entry 0 unused).
extern const std::array<const char*, 9> FolderButtonTips;

// The File menu command the toolbar button at position 1 to 8 runs (Back is the menu's Exit);
// none for the buttons that run something else (7 the password manager, 8 the help) and for any
// other position.
std::optional<FolderFileCommand> FolderFileCommandForButton(int button);

// The four labels of the time-left box, from the text the storage operation gives: its first row
// is the rate caption and the rate, its second "Time left : " and the time. Each row is split
// after its caption (the first ": ").
std::array<std::string, 4> TimeLeftBoxLabels(const std::string& text);

// The Private Folder help set: 14 topics; topic 12 names the number of old sessions kept.
void FillFolderHelp(State& st);

// The texts of the window itself.
extern const char* const FolderDropRefusal;
extern const char* const FolderLeftOpenWarning;

}  // namespace dorvane
