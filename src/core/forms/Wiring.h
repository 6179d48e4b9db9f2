#pragma once
// How the program's windows reach each other: who opens which window, the tray's hooks and the
// memory clock. The program builds one at start-up (src/app/ProgramWindows) and hands it to the
// windows it creates, so one feature's windows never need another's headers. A new window adds its
// entries here, to UnwiredEntries and to ProgramWindows. Every entry is set: the wiring refuses to
// finish with one left empty, so the windows call them without asking.

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/FolderSubmenus.h"
#include "core/Ui.h"
#include "core/state/DialogKinds.h"
#include "core/state/PasswordKind.h"

namespace dorvane {

struct State;

class FormPassword;
class MemoryDisplay;

struct Wiring {
    explicit Wiring(MemoryDisplay& memory) : Memory(memory) {}
    Wiring(const Wiring&) = delete;
    Wiring& operator=(const Wiring&) = delete;

    // The program's one memory-clearing countdown and indicator.
    MemoryDisplay& Memory;

    // The help viewer, showing the help set the caller filled into Help.
    std::function<void(State& state, Ui& ui)> ShowHelp;
    // The file encryption help, filled and shown.
    std::function<void(State& state, Ui& ui)> ShowEncryptionHelp;
    // The password dialog, by the exchange protocol; true when a password was accepted.
    std::function<bool(State& state, Ui& ui)> ShowPasswordDialog;
    // Forgets a password of that kind that was refused: its keys, its memory slot, and what the
    // memory picture shows of it.
    std::function<void(State& state, PasswordKindCode kind)> ForgetRefusedPassword;
    // The memory status window, modal.
    std::function<void(State& state, Ui& ui)> ShowMemoryStatus;
    // The Private Folder drive chooser, modal; the caller saves the settings after it.
    std::function<void(State& state, Ui& ui)> ShowDriveChooser;

    // The Password Memo's menu commands; the menu sets MemoMenuSource first.
    std::function<void()> OpenPasswordMemo;
    std::function<void()> ChangeMemoPassword;
    std::function<void()> EraseMemo;
    // The memo's picker behind the password dialog's memo button: it may put a picked password into
    // the dialog's boxes and locks the dialog around its own windows.
    std::function<void(FormPassword& form, State& state, Ui& ui)> PickFromMemo;

    // File encryption and the Private Folder.
    std::function<void()> OpenEncryption;
    std::function<void()> OpenFolders;  // reads AutoOpenRequest
    std::function<void()> UnloadEncryption;
    std::function<void()> UnloadFolders;
    // Takes the files already in the drop list: dropped on the main window or named on the
    // command line, or dropped on the file encryption window.
    std::function<void(DropOrigin source)> HandleDroppedFiles;
    // The Private Folder window's password manager items (Open, Erase) and its Backup and Log file
    // submenus.
    std::function<void()> OpenPasswordManager;
    std::function<void()> ErasePasswordManager;
    std::function<void(FolderBackupCommand command)> FolderBackup;
    std::function<void(FolderLogFileCommand command)> FolderLogFile;

    // The main window, hidden and shown around windows that stand in for it.
    std::function<void()> HideMainWindow;
    std::function<void()> ShowMainWindow;

    // Takes the program into the tray at start-up; false when it stays in its main window.
    std::function<bool()> StartInTray;
    // Unlocks (true) or locks (false) the tray menu's five items, by the tray's rules; nothing
    // happens while the program is not in the tray.
    std::function<void(bool enabled)> SetTrayMenusEnabled;
    // Asks Dorvane's other running instances to close their windows whose title holds the text.
    std::function<void(const QString& text)> CloseOtherInstances;
};

// The names of the entries still empty, in their order above; none once the program is wired.
std::vector<std::string> UnwiredEntries(const Wiring& wiring);
// Throws std::logic_error naming every empty entry: a window left out of the wiring is a fault
// of the program, found where it starts rather than when a menu item is chosen.
void RequireEveryEntry(const Wiring& wiring);

}  // namespace dorvane
