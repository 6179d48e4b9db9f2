#include "folder/manager/ManagerCommand.h"

#include <exception>
#include <optional>

#include "core/FatalError.h"
#include "core/Files.h"
#include "core/Logs.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/WaitWindow.h"
#include "core/WindowRules.h"
#include "core/state/CipherState.h"
#include "core/state/DialogExchange.h"
#include "core/state/FolderState.h"
#include "core/state/ManagerSlots.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "crypto/CryptoErrors.h"
#include "folder/FolderCommandSteps.h"
#include "folder/FolderCommands.h"
#include "folder/FolderDeletion.h"
#include "folder/manager/ManagerFile.h"
#include "folder/manager/ManagerRows.h"
#include "folder/store/FolderClose.h"
#include "folder/store/FolderDataFile.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/FolderList.h"
#include "folder/store/FolderOpen.h"
#include "folder/store/FolderWorkStart.h"
#include "folder/store/SystemFolder.h"
#include "passwords/KeyMaterial.h"
#include "passwords/MemoryRules.h"
#include "passwords/PasswordRules.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

constexpr const char* LowResolutionMessage =
    "\nSORRY: OPTION DISABLED (LOW SCREEN RESOLUTION) !\n\nSET 800x600 SCREEN RESOLUTION AT LEAST !";
constexpr const char* FolderOpenQuestion =
    "\nWARNING: A FOLDER IS OPEN ALREADY !\n\nDO YOU WANT TO PROCEED ?";
constexpr const char* LeaveOpenQuestion =
    "\nPRESSING  <Yes>  WILL LEAVE THE FOLDER OPEN ON DISK DRIVE !\n\nDO YOU WANT TO PROCEED ?";
constexpr const char* CreateQuestion = "\n\nDO YOU WANT TO CREATE A NEW PASSWORD MANAGER FILE ?";
constexpr const char* WrongPasswordMessage = "\n\nWRONG GLOBAL PASSWORD !";
constexpr const char* ReadingText = "Reading Password Manager file. Wait.....";
constexpr const char* EraseQuestion = "\n\nARE YOU SURE TO ERASE PASSWORD MANAGER FILE ?";
constexpr const char* EraseConfirmQuestion =
    "\nPRESSING  <Yes>  WILL ERASE PASSWORD MANAGER FILE !\n\nDO YOU WANT TO PROCEED ?";
constexpr const char* NothingToEraseMessage = "\n\nWARNING:  PASSWORD MANAGER DATA DON'T EXIST !";
constexpr const char* TerminateTitle = "Dorvane";

// The password dialog for the global password; answers what was typed ("" after Cancel). A
// confirmation offers no remembered password: pasting it would confirm nothing.
SecretBytes AskGlobalPassword(State& st, Ui& ui, FolderUi& fui, const char* caption, const char* prompt,
                              bool confirmation = false) {
    ui.LetEventsRun();
    KeysOf(st).TypedPassword.clear();
    AskPassword(st, fui,
                {PasswordKindManager, PasswordAsk::Existing, caption, prompt,
                 confirmation ? RememberedPassword::NotOffered : RememberedPassword::Offered});
    // The cell goes back to what the opener of the folder window put there.
    DialogOf(st).PasswordKind = PasswordKindFolder;
    return KeysOf(st).TypedPassword;
}

void Lock(State& st) {
    ProcessOf(st).ManagerUnlocked = false;
    KeysOf(st).ManagerPassword.clear();
}

void TakeRows(State& st, ManagerSlots& rows) {
    ManagerOf(st) = rows;
    for (int i = 0; i < ManagerSlots::Count; ++i) rows.ManagerPasswords[static_cast<std::size_t>(i)].clear();
}

// Creates a new manager file after the global password was typed a second time. False when
// nothing was created (Cancel, a different confirmation, a failed write).
bool CreateManagerFile(State& st, Ui& ui, FolderUi& fui) {
    const SecretBytes first = KeysOf(st).TypedPassword;
    const SecretBytes confirmed =
        AskGlobalPassword(st, ui, fui, "New password manager", "Confirm global password", true);
    if (confirmed.empty()) return false;
    if (confirmed.view() != first.view()) {
        // Neither text may become the password of a file the user cannot open again.
        Lock(st);
        MemoryOf(st).RememberedManagerPassword.clear();
        ui.Beep();
        FolderMessage(st, fui, std::string(MismatchMessage));
        return false;
    }
    ui.SetBusy(true);
    try {
        WriteManagerFile(PathsOf(st).PasswordManagerPath, ManagerCreatedBytes(st, confirmed));
    } catch (const FolderNotFlushed& e) {
        // Created: the new file has its name. Only the folder's flush failed, which the log keeps.
        WriteErrorLog(st, e.Number());
    } catch (const RuntimeError& e) {
        ui.SetBusy(false);
        FolderMessage(st, fui,
                      "\n\nPASSWORD MANAGER NOT UPDATED:  " + UCase(RuntimeErrorText(e.Number())) + " !");
        return false;
    }
    ui.SetBusy(false);
    return true;
}

// Reads the manager file under the typed password into the rows. False when the command ends.
bool ReadIntoRows(State& st, Ui& ui, FolderUi& fui, ManagerHost& host) {
    const WaitCentre screenCentre{static_cast<int>(PixelsToTwips(host.ScreenWidthPixels()) / 2),
                                  static_cast<int>(PixelsToTwips(host.ScreenHeightPixels()) / 2)};
    ShowWaitWindow(ui, DialogOf(st), ReadingText, WaitWindowStyle::Box, screenCentre);
    const SecretBytes global = KeysOf(st).TypedPassword;
    ManagerReadResult read = ReadManagerFile(st, PathsOf(st).PasswordManagerPath, global);
    ui.SetBusy(false);
    ui.UnloadWaitForm();
    switch (read.Status) {
        case ManagerReadStatus::Ok:
            TakeRows(st, read.Slots);
            return true;
        case ManagerReadStatus::OkOlderForm:
            TakeRows(st, read.Slots);
            // The older form keeps the global password in a form anyone can turn back: it is
            // replaced by the current form as soon as the password proved right.
            SaveManagerFile(st, ui, global, ManagerOf(st));
            return true;
        case ManagerReadStatus::EmptyDigest:
            ui.Beep();
            KillFileSafe(st, ui, PathsOf(st).PasswordManagerPath);
            return false;
        case ManagerReadStatus::WrongPassword:
            LogAttempt(st, ui, Attempt::OpeningPasswordManager);
            ForgetRefusedPassword(st, PasswordKindManager);
            host.Display().SetIconMemory();
            ui.Beep();
            FolderMessage(st, fui, WrongPasswordMessage);
            Lock(st);
            return false;
        case ManagerReadStatus::NewerVersion:
            FolderMessage(st, fui, NewerFileVersionMessage);
            Lock(st);
            return false;
        case ManagerReadStatus::Unreadable:
            FolderMessage(st, fui,
                          "\n\nPASSWORD MANAGER:  " + UCase(RuntimeErrorText(read.ErrorNumber)) + " !");
            Lock(st);
            return false;
        case ManagerReadStatus::Damaged:
            break;
    }
    // Damaged, or a wrong password that passed the digest: the next opening asks again.
    FolderMessage(st, fui, ManagerDamagedMessage);
    Lock(st);
    return false;
}

// The folder name a data file holds; nothing after the user was told why it cannot be read. A
// file under 3 bytes holds no name: it is deleted and the program ends, as for every command.
std::optional<std::string> StoredFolderName(State& st, Ui& ui, FolderUi& fui, const std::string& path) {
    try {
        if (FileLength(path) < 3) EndForTruncatedDataFile(st, ui, path, TerminateTitle);
        return ReadStoredFolderName(CipherOf(st), path);
    } catch (const DamagedDataError&) {
        FolderMessage(st, fui, CorruptFolderFileMessage);
    } catch (const RuntimeError& e) {
        FolderMessage(st, fui, "\n\nERROR:  " + UCase(RuntimeErrorText(e.Number())) + " !");
    }
    return std::nullopt;
}

// The message of a place no delete may take; "" when the folder may go.
std::string RefusalOf(const State& st, PlainFolderPlace place, const std::string& name) {
    switch (place) {
        case PlainFolderPlace::Removable:
            return {};
        case PlainFolderPlace::Absent:
            return FolderMissingOnDriveMessage(st, name);
        case PlainFolderPlace::SystemFolder:
            return CloseSystemFolderMessage;
        case PlainFolderPlace::NotPlain:
            break;
    }
    return NotPlainFolderMessage(name);
}

// Removes the plain copy of the chosen row's folder from the drive, once the user has said Yes;
// its data file stays. Only a real directory directly under the drive root that is no system
// folder is ever removed.
void DeleteFolderAction(State& st, Ui& ui, FolderUi& fui) {
    const std::string& drive = SettingsOf(st).PrivateFolderDrive;
    fui.DisableFolderWindow();
    ProcessOf(st).OpenFolderFileBase.clear();
    const std::string path = DataFileOf(st, KeysOf(st).FolderFileBase);
    if (!FileSurelyAbsent(path)) {
        if (const std::optional<std::string> name = StoredFolderName(st, ui, fui, path)) {
            const std::string refusal = RefusalOf(st, PlainFolderPlaceOf(st, *name), *name);
            // The tree on the drive may hold the user's changes since it was opened: one click of
            // a row must not wipe them.
            if (!refusal.empty())
                FolderMessage(st, fui, refusal);
            else if (FolderMessage(st, fui, DeleteOpenFolderQuestion, MessageKind::YesDestroys) ==
                     Answer::Yes)
                RemovePlainFolder(st, ui, fui, drive + *name);
        }
    } else {
        const std::string typed = AskFolderName(st, ui, fui, DeleteNameLabel);
        if (!typed.empty()) {
            const std::string name = Capitalised(typed);
            const std::string refusal = RefusalOf(st, PlainFolderPlaceOf(st, name), name);
            if (!refusal.empty()) {
                KeysOf(st).FolderFileBase.clear();
                FolderMessage(st, fui, refusal);
                fui.EnableFolderWindow();
                ui.LetEventsRun();
                return;
            }
            if (FolderMessage(st, fui, EncryptedFilesNotFoundQuestion, MessageKind::YesDestroys) ==
                Answer::Yes)
                RemovePlainFolder(st, ui, fui, drive + name);
        }
    }
    KeysOf(st).FolderFileBase.clear();
    fui.EnableFolderWindow();
}

}  // namespace

void OpenPasswordManager(State& st, Ui& ui, FolderUi& fui, ManagerHost& host) {
    if (!LocationSurelyExists(SettingsOf(st).PrivateFolderLocation)) {
        FolderMessage(st, fui, LocationMissingMessage);
        return;
    }
    if (host.ScreenWidthPixels() < ManagerScreenWidth) {
        ui.Beep();
        FolderMessage(st, fui, LowResolutionMessage);
        return;
    }
    if (!ProcessOf(st).OpenFolderFileBase.empty()) {
        if (FolderMessage(st, fui, FolderOpenQuestion, MessageKind::YesActs) != Answer::Yes) return;
        if (FolderMessage(st, fui, LeaveOpenQuestion, MessageKind::YesActs) != Answer::Yes) return;
    }
    ProcessOf(st).OpenFolderFileBase.clear();
    fui.SetFolderWindowCaption(PathsOf(st).PrivateFolderTitle);

    if (ProcessOf(st).ManagerUnlocked && !KeysOf(st).ManagerPassword.empty()) {
        KeysOf(st).TypedPassword = KeysOf(st).ManagerPassword;
    } else {
        AskGlobalPassword(st, ui, fui, "Open password manager", "Global password");
    }
    MemoryOf(st).RememberedFolderPassword.clear();
    if (KeysOf(st).TypedPassword.empty()) return;
    ProcessOf(st).ManagerUnlocked = true;
    KeysOf(st).ManagerPassword = KeysOf(st).TypedPassword;
    // Slot G holds the global password now: the countdown that clears it runs.
    UpdateMemoryIndicator(st, ui, host.Display());

    ui.SetBusy(true);
    {
        // The file is read, or made, and the manager window shown, with the folder window away.
        const FolderWindowAside aside(fui);
        ui.LetEventsRun();
        if (FileSurelyAbsent(PathsOf(st).PasswordManagerPath)) {
            ui.SetBusy(false);
            const Answer answer = ShowMessage(st, ui, CreateQuestion, MessageKind::YesActs);
            if (answer != Answer::Yes || !CreateManagerFile(st, ui, fui)) return;
        } else if (!ReadIntoRows(st, ui, fui, host)) {
            return;
        }
        ui.UnloadWaitForm();
        // A window closed by any other way than its buttons leaves no action of an earlier showing.
        FolderOf(st).ManagerAction = ManagerFolderAction::None;
        host.ShowAdministrator();
    }
    RunManagerAction(st, ui, fui);
}

void RunManagerAction(State& st, Ui& ui, FolderUi& fui) {
    const ManagerFolderAction action = FolderOf(st).ManagerAction;
    FolderOf(st).ManagerAction = ManagerFolderAction::None;
    switch (action) {
        case ManagerFolderAction::DeleteFolder:
            DeleteFolderAction(st, ui, fui);
            break;
        case ManagerFolderAction::ListFiles:
            ProcessOf(st).OpenFolderFileBase.clear();
            ProcessOf(st).OpenedFromManager = true;
            ListFile(st, ui, fui);
            KeysOf(st).FolderFileBase.clear();
            break;
        case ManagerFolderAction::OpenFolder:
            ProcessOf(st).OpenFolderFileBase.clear();
            ProcessOf(st).OpenedFromManager = true;
            OpenFolderFromDataFile(st, ui, fui);
            KeysOf(st).FolderFileBase.clear();
            break;
        case ManagerFolderAction::CloseFolder: {
            ProcessOf(st).OpenFolderFileBase.clear();
            CloseFolderToDataFile(st, ui, fui);
            KeysOf(st).FolderFileBase.clear();
            break;
        }
        default:
            break;
    }
}

void ErasePasswordManager(State& st, Ui& ui, FolderUi& fui) {
    if (FileSurelyAbsent(PathsOf(st).PasswordManagerPath)) {
        FolderMessage(st, fui, NothingToEraseMessage);
        return;
    }
    if (FolderMessage(st, fui, EraseQuestion, MessageKind::YesDestroys) != Answer::Yes) return;
    if (FolderMessage(st, fui, EraseConfirmQuestion, MessageKind::YesDestroys) != Answer::Yes) return;
    KillFileSafe(st, ui, PathsOf(st).PasswordManagerPath);
    for (int i = 0; i < ManagerSlots::Count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        ManagerOf(st).ManagerFileBases[at].clear();
        ManagerOf(st).ManagerPasswords[at].clear();
        ManagerOf(st).ManagerFolderNames[at].clear();
    }
    Lock(st);
    MemoryOf(st).RememberedManagerPassword.clear();
}

}  // namespace dorvane
