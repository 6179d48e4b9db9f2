#include "folder/FolderCommands.h"

#include <exception>

#include "core/FatalError.h"
#include "core/Files.h"
#include "core/Logs.h"
#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/FolderCommandSteps.h"
#include "folder/FolderDeletion.h"
#include "folder/NewFolder.h"
#include "folder/store/FolderClose.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/FolderFailureText.h"
#include "folder/store/FolderList.h"
#include "folder/store/FolderOpen.h"
#include "folder/store/OpenedFolder.h"
#include "folder/store/Sessions.h"
#include "passwords/MemoryRules.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace dorvane {

const char* const LocationMissingMessage =
    "\nPRIVATE FOLDER ENCRYPTED FILES LOCATION IS NOT AVAILABLE !\n\nPOSSIBLE CAUSE:  DELETED OR RENAMED "
    "FOLDER.";
const char* const CloseOpenFolderFirstMessage = "\n\nYOU MUST CLOSE OR DELETE THE OPEN FOLDER BEFORE !";
const char* const OpenFolderFirstMessage = "\n\nYOU MUST OPEN A FOLDER BEFORE !";
const char* const EncodedDataNotFoundMessage =
    "\nENCODED DATA NOT FOUND: CHECK PASSWORD !\n\nTIP:  Dorvane PASSWORDS ARE CASE-SENSITIVE.";
const char* const ForgottenToCloseQuestion =
    "\nYOU HAVE FORGOTTEN TO CLOSE YOUR FOLDER !\n\nDO YOU WANT TO CLOSE IT NOW ?";

namespace {

constexpr const char* SessionCopyFailedText = "\n\nERROR:  THE OLD SESSIONS HAVE NOT BEEN COPIED:\n";
constexpr const char* OldFilesLeftText = "\n\nWARNING:  SOME FILES OF THE OLD PASSWORD ARE STILL THERE !";

// A new folder, a file list and an open never run over a folder open on disk.
bool RefusedWhileOpen(State& st, Ui& ui, FolderUi& fui) {
    if (ProcessOf(st).OpenFolderFileBase.empty()) return false;
    ui.Beep();
    FolderMessage(st, fui, CloseOpenFolderFirstMessage);
    return true;
}

// After a completed close, by the close item or by a password change: the window goes in tray
// mode; otherwise the program ends when automatic shutdown is on, unless the folder came from the
// password manager.
void AfterClose(State& st, Ui& ui, FolderUi& fui) {
    if (LookOf(st).TrayModeActive) {
        fui.UnloadFolderWindow();
        return;
    }
    if (!ProcessOf(st).OpenedFromManager && SettingsOf(st).AutoShutdown) EndProgram(ui);
}

// The keys in memory close the open folder only when they were derived for it: a cancelled dialog
// has emptied them and any other accepted password has replaced them, and a close under such keys
// would call the good data file faulty or write it under a foreign key. Then the password is asked
// again; Cancel or another folder's password leaves the folder open.
bool KeysForOpenFolder(State& st, FolderUi& fui) {
    const std::string& open = ProcessOf(st).OpenFolderFileBase;
    if (!KeysOf(st).StrongKey.empty() && KeysOf(st).KeysFolderBase == open) return true;
    if (!AskPassword(
            st, fui,
            {PasswordKindFolder, PasswordAsk::Existing, "Close folder", "Please, re-enter password"}))
        return false;
    if (KeysOf(st).KeysFolderBase == open) return true;
    ForgetRefusedPassword(st, PasswordKindFolder);
    fui.ShowMemorySlots();
    FolderMessage(st, fui, CloseWrongPasswordMessage);
    KeysOf(st).FolderFileBase.clear();
    return false;
}

// Closes the folder open on disk. The open record goes only with the tree: a failed or cancelled
// close leaves the folder recorded as open.
CloseOutcome CloseOpenFolder(State& st, Ui& ui, FolderUi& fui) {
    const std::string base = ProcessOf(st).OpenFolderFileBase;
    const std::string folder = PlainFolderOfBase(st, base);
    KeysOf(st).FolderFileBase = base;
    const CloseOutcome outcome = CloseFolderToDataFile(st, ui, fui);
    if (outcome == CloseOutcome::Closed) {
        fui.SetFolderWindowCaption(FolderWindowCaption);
    } else if (KeepOpenWhileOnDisk(st, fui, base, folder)) {
        fui.EnableFolderWindow();
    }
    return outcome;
}

void NewFolderItem(State& st, Ui& ui, FolderUi& fui) {
    ProcessOf(st).OpenedFromManager = false;
    if (RefusedWhileOpen(st, ui, fui)) return;
    if (!AskPassword(st, fui, {PasswordKindFolder, PasswordAsk::New, "New folder", "Enter a password"}))
        return;
    ProcessOf(st).ManagerUnlocked = false;
    NewFolder(st, ui, fui);
    KeysOf(st).FolderFileBase.clear();
}

}  // namespace

bool CarryOverSessions(State& st, Ui& ui, FolderUi& fui, const std::string& oldBase,
                       const std::string& newBase) {
    const LongWork work(st);
    ui.SetBusy(true);
    const std::vector<std::string> newFiles = FolderBaseFiles(st, newBase);
    std::size_t slots = 1;  // .old
    if (SettingsOf(st).OldFilesCount > 1) slots = 5;
    if (SettingsOf(st).OldFilesCount > 2) slots = 10;
    std::string failure;
    try {
        for (std::size_t i = 1; i <= slots; ++i)
            if (!PathExists(newFiles[i])) CopySessionFile(newFiles[0], newFiles[i]);
    } catch (const std::exception& error) {
        // The new data file is whole and durable; only spare copies of it are missing.
        failure = FailureText(error, SessionCopyFailedText);
    }
    bool allGone = true;
    for (const std::string& file : FolderBaseFiles(st, oldBase))
        allGone = KillFileSafe(st, ui, file, FillerRecord::Recorded) && allGone;
    ui.SetBusy(false);
    if (!allGone) failure += OldFilesLeftText;
    if (!failure.empty()) FolderMessage(st, fui, failure);
    return failure.empty();
}

namespace {

void ChangePasswordItem(State& st, Ui& ui, FolderUi& fui) {
    if (ProcessOf(st).OpenFolderFileBase.empty()) {
        FolderMessage(st, fui, OpenFolderFirstMessage);
        return;
    }
    const std::string oldBase = ProcessOf(st).OpenFolderFileBase;
    MemoryOf(st).RememberedFolderPassword.clear();
    if (!AskPassword(st, fui, {PasswordKindFolder, PasswordAsk::New, "Change password", "New password"}))
        return;
    const std::string newBase = KeysOf(st).FolderFileBase;
    if (PathExists(DataFileOf(st, newBase))) {
        FolderMessage(st, fui, SimilarFileMessage);
        return;
    }
    const std::string folder = PlainFolderOfBase(st, oldBase);
    // The opened folder is noted for the new base too before its data file is begun: a close cut
    // short leaves that file half-written, and the next close of this folder replaces it without
    // asking whether it is the folder opened. Unnoted, it is only asked about.
    try {
        if (IsFolderOpenedFrom(st, oldBase, folder)) NoteFolderOpened(st, newBase, folder);
    } catch (const RuntimeError&) {
    }
    if (CloseFolderToDataFile(st, ui, fui) != CloseOutcome::Closed) {
        if (KeepOpenWhileOnDisk(st, fui, oldBase, folder)) fui.EnableFolderWindow();
        return;
    }
    fui.SetFolderWindowCaption(FolderWindowCaption);
    CarryOverSessions(st, ui, fui, oldBase, newBase);
    AfterClose(st, ui, fui);
}

void ListOrOpenItem(State& st, Ui& ui, FolderUi& fui, FolderFileCommand command) {
    ProcessOf(st).OpenedFromManager = false;
    if (RefusedWhileOpen(st, ui, fui)) return;
    const bool listing = command == FolderFileCommand::FileList;
    if (!AskPassword(
            st, fui,
            {PasswordKindFolder, PasswordAsk::Existing, listing ? "File list" : "Open folder", "Password"}))
        return;
    if (!FileSurelyAbsent(DataFileOf(st, KeysOf(st).FolderFileBase))) {
        if (listing)
            ListFile(st, ui, fui);
        else
            OpenFolderFromDataFile(st, ui, fui);
    } else {
        LogAttempt(st, ui, listing ? Attempt::ListingFolder : Attempt::OpeningFolder);
        ForgetRefusedPassword(st, PasswordKindFolder);
        fui.ShowMemorySlots();
        FolderMessage(st, fui, EncodedDataNotFoundMessage);
    }
    KeysOf(st).FolderFileBase.clear();
}

void CloseItem(State& st, Ui& ui, FolderUi& fui) {
    CloseOutcome outcome;
    if (!ProcessOf(st).OpenFolderFileBase.empty()) {
        if (!KeysForOpenFolder(st, fui)) return;
        outcome = CloseOpenFolder(st, ui, fui);
    } else {
        if (!AskPassword(st, fui, {PasswordKindFolder, PasswordAsk::New, "Close folder", "Password"})) return;
        outcome = CloseFolderToDataFile(st, ui, fui);
    }
    if (outcome == CloseOutcome::Closed) AfterClose(st, ui, fui);
}

void BackItem(State& st, Ui& ui, FolderUi& fui) {
    ProcessOf(st).OpenedFromManager = false;
    if (!ProcessOf(st).OpenFolderFileBase.empty()) {
        if (FolderMessage(st, fui, ForgottenToCloseQuestion, MessageKind::YesActs) == Answer::Yes) {
            // A folder that stays open (password not given again, close failed) is left with the
            // window's leaving warning.
            if (KeysForOpenFolder(st, fui) && CloseOpenFolder(st, ui, fui) == CloseOutcome::Closed &&
                !LookOf(st).TrayModeActive && SettingsOf(st).AutoShutdown)
                EndProgram(ui);
        } else {
            ProcessOf(st).LeftOpenFolderBase = ProcessOf(st).OpenFolderFileBase;
            ProcessOf(st).OpenFolderFileBase.clear();
        }
    }
    fui.UnloadFolderWindow();
}

}  // namespace

void RunFolderFileCommand(State& st, Ui& ui, FolderUi& fui, FolderFileCommand command) {
    if (command != FolderFileCommand::Back && !LocationSurelyExists(SettingsOf(st).PrivateFolderLocation)) {
        FolderMessage(st, fui, LocationMissingMessage);
        return;
    }
    ListsOf(st).CurrentFileAttributes = 0;
    DialogOf(st).BrowseFolder = SettingsOf(st).PrivateFolderDrive;
    switch (command) {
        case FolderFileCommand::NewFolder:
            return NewFolderItem(st, ui, fui);
        case FolderFileCommand::ChangePassword:
            return ChangePasswordItem(st, ui, fui);
        case FolderFileCommand::DeleteAll:
            return DeleteAllCommand(st, ui, fui);
        case FolderFileCommand::DeleteFolder:
            return DeleteFolderCommand(st, ui, fui);
        case FolderFileCommand::FileList:
        case FolderFileCommand::OpenFolder:
            return ListOrOpenItem(st, ui, fui, command);
        case FolderFileCommand::CloseFolder:
            return CloseItem(st, ui, fui);
        case FolderFileCommand::Back:
            return BackItem(st, ui, fui);
    }
}

}  // namespace dorvane
