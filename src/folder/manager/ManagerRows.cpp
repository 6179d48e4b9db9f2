/*
 * Carries out the manager window's rules on a session copy of the rows and the global password.
 * Add asks for a folder password, turns away one already held by a row, checks the folder's data
 * file read-only against the entered key set's verifiers, then fills the row. Remove clears a row,
 * saves, and puts the row back if the save fails. The row actions check the data file, derive the
 * row's key set into the state and save before setting ManagerAction. Every write of the file goes
 * through SaveManagerFile, which refuses an empty global password.
 */
#include "folder/manager/ManagerRows.h"

#include <exception>
#include <optional>

#include "core/FatalError.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/RecordPaths.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/CipherState.h"
#include "core/state/FolderState.h"
#include "core/state/ManagerSlots.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/FolderCommandSteps.h"
#include "folder/manager/ManagerFile.h"
#include "folder/store/FolderDataFile.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/FolderWorkStart.h"
#include "passwords/KeyMaterial.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

constexpr const char* EmptyManagerWarning = "\n\nWARNING: Dorvane DOESN'T SAVE AN EMPTY PASSWORD MEMO FILE !";
constexpr const char* NoDataFileMessage =
    "\n\nERROR:  PASSWORD DOESN'T MATCH AN EXISTENT PRIVATE FOLDER FILE !";
constexpr const char* EmptyFolderMessage =
    "\n\nSORRY:  I CANNOT MANAGE PASSWORD OF EMPTY PRIVATE FOLDER FILES !";
constexpr const char* CorruptedFileMessage = "\n\nERROR: CORRUPTED FILE (PASSWORD CHECK IS MISSING) !";
constexpr const char* RemovedFileMessage =
    "\n\nMATCHING FOLDER FILE HAS BEEN REMOVED !   PRESS <REMOVE> COMMAND !";
constexpr const char* TerminateTitle = "Dorvane";
constexpr const char* AddPrompt = "Enter password of Private Folder to add";

std::string FolderN(int index) {
    // The row label is the fixed prefix plus RowNumberText, so index 2 gives the row number " 3".
    return "FOLDER N\xB0" + RowNumberText(index);
}

// A message of the window: its buttons go while it is up.
Answer Say(State& st, Ui& ui, ManagerWindowHost& host, const std::string& text,
           MessageKind kind = MessageKind::Ok, bool repaint = true) {
    // Buttons go before the message; they come back afterwards only when repaint is set.
    // RemoveManagerRow passes false and repaints once itself after the save.
    host.NoPaint();
    const Answer answer = ShowMessage(st, ui, text, kind);
    if (repaint) host.RePaint();
    return answer;
}

void ClearRow(ManagerSlots& slots, std::size_t at) {
    // All three fields are emptied, so IsRowUsed then reports the row as free.
    slots.ManagerFileBases[at].clear();
    slots.ManagerPasswords[at].clear();
    slots.ManagerFolderNames[at].clear();
}

// What Add finds in the data file of the folder password just entered.
enum class DataFileCheck { Matches, EmptyFolder, Corrupted, Unreadable };

DataFileCheck CheckDataFile(State& st, Ui& ui, const std::string& path, std::string& name) {
    std::optional<FileHandle> in;
    try {
        // Read-only: adding a password never changes the data file (a read-only share included).
        in = FileHandle::Open(path, FileHandle::Mode::Read);
    } catch (const RuntimeError& e) {
        ShowMessage(st, ui, "\n\nERROR:  " + UCase(RuntimeErrorText(e.Number())) + " !");
        return DataFileCheck::Unreadable;
    }
    // A data file shorter than 3 bytes cannot hold a folder. The handle is released before
    // EndForTruncatedDataFile runs, so this read no longer holds the file open.
    if (in->Size() < 3) {
        in.reset();
        EndForTruncatedDataFile(st, ui, path, TerminateTitle);
    }
    FolderFileLayout layout;
    try {
        layout = ReadFolderFileLayout(CipherOf(st), *in);
    } catch (const RuntimeError&) {
        // A trailer that does not fit, or a name that does not decode: no password check to match.
        return DataFileCheck::Corrupted;
    }
    if (layout.emptyForm) return DataFileCheck::EmptyFolder;
    const PasswordKeySet& keys = KeysOf(st);
    // A stored verifier that is empty never matches. This keeps an unset strong or normal key from
    // matching a layout verifier.
    const bool strong = !keys.StrongVerifier.empty() && layout.verifier == keys.StrongVerifier.view();
    const bool normal = !keys.NormalVerifier.empty() && layout.verifier == keys.NormalVerifier.view();
    if (!strong && !normal) return DataFileCheck::Corrupted;
    name = layout.name;
    return DataFileCheck::Matches;
}

}  // namespace

ManagerSession ManagerSessionFor(const State& st) {
    ManagerSession session;
    // The window works on these copies, so clearing the state's memory while it is up leaves the
    // session's password and rows intact.
    session.Password = KeysOf(st).ManagerPassword;
    session.Slots = ManagerOf(st);
    return session;
}

void EndManagerSession(State& st, ManagerSession& session) {
    // When no row is used, UpdateGlobalPassword locks the manager. The state's rows then stay as
    // they were instead of taking the session's rows. An empty session password never overwrites
    // the state's.
    if (ProcessOf(st).ManagerUnlocked) {
        ManagerOf(st) = session.Slots;
        if (!session.Password.empty()) KeysOf(st).ManagerPassword = session.Password;
    }
    session.Password.clear();
    // The session copy is wiped on every close, whether or not it went back to the state.
    for (int i = 0; i < ManagerSlots::Count; ++i) ClearRow(session.Slots, static_cast<std::size_t>(i));
}

bool IsRowUsed(const ManagerSlots& slots, int index) {
    const auto at = static_cast<std::size_t>(index);
    // A row counts as used when any one of its three fields holds something.
    return !slots.ManagerFileBases[at].empty() || !slots.ManagerPasswords[at].empty() ||
           !slots.ManagerFolderNames[at].empty();
}

std::string RowNumberText(int index) {
    std::string text = " ";
    // Rows are counted from 1 in messages: index 7 gives " 8".
    text += std::to_string(index + 1);
    return text;
}

bool SaveManagerFile(State& st, Ui& ui, std::string_view global, const ManagerSlots& slots) {
    // Clearing the memory empties the program's copy of the global password; no road may then
    // store the rows under the empty text.
    if (global.empty()) return false;
    try {
        // WriteManagerFile replaces the file in one step. On a RuntimeError the old file is left
        // unchanged.
        WriteManagerFile(PathsOf(st).PasswordManagerPath, ManagerSavedBytes(st, global, slots));
        return true;
    } catch (const FolderNotFlushed& e) {
        // Updated: the new file has its name. Only the folder's flush failed, which the log keeps.
        WriteErrorLog(st, e.Number());
        return true;
    } catch (const RuntimeError& e) {
        ShowMessage(st, ui,
                    "\n\nPASSWORD MANAGER NOT UPDATED:  " + UCase(RuntimeErrorText(e.Number())) + " !");
        return false;
    }
}

bool AddManagerRow(State& st, Ui& ui, ManagerWindowHost& host, ManagerSession& session, int index) {
    ManagerSlots& slots = session.Slots;
    const auto at = static_cast<std::size_t>(index);
    if (IsRowUsed(slots, index)) {
        Say(st, ui, host, "\n\n" + FolderN(index) + "  EXISTS ALREADY !   PRESS <REMOVE> COMMAND !");
        return false;
    }

    // The entry is cleared first, so a password left from an earlier dialog is not taken for this
    // one. If it is still empty after the dialog, no password was given.
    KeysOf(st).EnteredPassword.clear();
    AskPassword(st, host,
                {PasswordKindFolder, PasswordAsk::Existing, "Folder n\xB0" + RowNumberText(index), AddPrompt,
                 RememberedPassword::NotOffered});
    const SecretBytes entered = KeysOf(st).EnteredPassword;
    if (entered.empty()) {
        ProcessOf(st).ReturnToMain = true;
        return false;
    }
    // The dialog has put the password into slot P: the countdown that clears it starts.
    UpdateMemoryIndicator(st, ui, host.Display());

    // Every row is compared with the new password. A match beeps and points the user to that row,
    // so one folder password never fills two rows.
    for (int i = 0; i < ManagerSlots::Count; ++i) {
        if (slots.ManagerPasswords[static_cast<std::size_t>(i)].view() != entered.view()) continue;
        ui.Beep();
        Say(st, ui, host, "\n\nPAY ATTENTION !  LOOK AT FOLDER N\xB0" + RowNumberText(i) + " !");
        return false;
    }
    // An empty result from CheckDrive means the drive check failed, and that has already been
    // reported.
    if (CheckDrive(st, ui, SettingsOf(st).PrivateFolderDrive).empty()) return false;

    const std::string base = KeysOf(st).FolderFileBase;
    const std::string path = DataFileOf(st, base);
    // A base name without the form of a folder base, or a data file that is surely absent, means
    // the password opens no existing folder.
    if (!IsFolderFileBase(base) || FileSurelyAbsent(path)) {
        Say(st, ui, host, NoDataFileMessage);
        ProcessOf(st).ReturnToMain = true;
        return false;
    }
    std::string name;
    // Buttons stay hidden while CheckDataFile may show its own error message.
    host.NoPaint();
    const DataFileCheck check = CheckDataFile(st, ui, path, name);
    host.RePaint();
    switch (check) {
        case DataFileCheck::Unreadable:
            // The open error was already shown by CheckDataFile.
            return false;
        case DataFileCheck::EmptyFolder:
            Say(st, ui, host, EmptyFolderMessage);
            return false;
        case DataFileCheck::Corrupted:
            Say(st, ui, host, CorruptedFileMessage);
            return false;
        case DataFileCheck::Matches:
            break;
    }
    // Only the session's row is filled. The file is written by a later UpdateGlobalPassword once
    // ItemAdded is -1.
    slots.ManagerFileBases[at] = base;
    slots.ManagerPasswords[at] = entered;
    slots.ManagerFolderNames[at] = name;
    // Saved before the flag is raised: the first Add of a showing is written by the next save.
    UpdateGlobalPassword(st, ui, host, session);
    ui.LetEventsRun();
    // Marks this showing, so that Back or a row action then writes the new row to the file.
    session.ItemAdded = -1;
    ProcessOf(st).ReturnToMain = true;
    return true;
}

bool RemoveManagerRow(State& st, Ui& ui, ManagerWindowHost& host, ManagerSession& session, int index) {
    ManagerSlots& slots = session.Slots;
    const auto at = static_cast<std::size_t>(index);
    if (!IsRowUsed(slots, index)) return false;
    const Answer answer = Say(st, ui, host, "\n\nARE YOU SURE TO ERASE " + FolderN(index) + " SETTINGS ?",
                              MessageKind::YesDestroys, false);
    // Stays false when the user answers anything but Yes.
    bool removed = false;
    if (answer == Answer::Yes) {
        ui.SetBusy(true);
        host.ShowSaving(true);
        // Copies are taken before clearing, so the row can be restored if the save fails.
        const std::string base = slots.ManagerFileBases[at];
        const SecretBytes password = slots.ManagerPasswords[at];
        const std::string name = slots.ManagerFolderNames[at];
        ClearRow(slots, at);
        // Written from the rows in memory: for rows read from the file these are the bytes it
        // held (the field cipher has no salt), and an older-form file leaves in the current form.
        removed = SaveManagerFile(st, ui, session.Password, slots);
        if (!removed) {
            // The file still holds the row: so does the window.
            slots.ManagerFileBases[at] = base;
            slots.ManagerPasswords[at] = password;
            slots.ManagerFolderNames[at] = name;
        }
        ui.SetBusy(false);
        host.ShowSaving(false);
    }
    host.RePaint();
    return removed;
}

void UpdateGlobalPassword(State& st, Ui& ui, ManagerWindowHost& host, ManagerSession& session) {
    bool anyUsed = false;
    for (int i = 0; i < ManagerSlots::Count; ++i) anyUsed = anyUsed || IsRowUsed(session.Slots, i);
    // With no row left, the manager is not saved empty. The file is deleted, the manager is locked
    // and the remembered manager password is cleared.
    if (!anyUsed) {
        host.HideWindow();
        ShowMessage(st, ui, EmptyManagerWarning);
        host.ShowWindow();
        KillFileSafe(st, ui, PathsOf(st).PasswordManagerPath);
        ProcessOf(st).ManagerUnlocked = false;
        MemoryOf(st).RememberedManagerPassword.clear();
        return;
    }
    // Nothing is written unless an Add succeeded in this showing. Remove saves for itself.
    if (session.ItemAdded != -1) return;
    ui.SetBusy(true);
    host.ShowSaving(true);
    // Lets the busy state and the "Saving" line show before the write starts.
    ui.LetEventsRun();
    // The result is ignored because SaveManagerFile tells the user itself when it fails.
    SaveManagerFile(st, ui, session.Password, session.Slots);
    ui.SetBusy(false);
    host.ShowSaving(false);
    ui.LetEventsRun();
}

int ValidateFolder(State& st, Ui& ui, ManagerWindowHost& host, const std::string& base) {
    const std::string path = DataFileOf(st, base);
    // The same absence test as Add. Here it means the folder of a stored row has gone.
    if (!IsFolderFileBase(base) || FileSurelyAbsent(path)) {
        Say(st, ui, host, RemovedFileMessage);
        return 0;
    }
    // Only a data file known to be too short to hold a folder goes: one that cannot be looked at is
    // left for the command's own read to report.
    try {
        // More than 2 bytes returns -1 and the action goes on. A length that cannot be read also
        // goes on, and the command's own read reports it.
        if (FileLength(path) > 2) return -1;
    } catch (const RuntimeError&) {
        return -1;
    }
    // A data file of 2 bytes or fewer is deleted without asking, and the action stops.
    KillFileSafe(st, ui, path);
    return 0;
}

bool FindPassword(State& st, Ui& ui, MemoryDisplay& display, const ManagerSession& session, int index) {
    const SecretBytes& password = session.Slots.ManagerPasswords[static_cast<std::size_t>(index)];
    std::optional<KeyMaterial> material;
    try {
        // A stored password that cannot be derived throws here, and that is treated as giving no
        // key set.
        material = DeriveKeyMaterial(CipherOf(st), password, PasswordKindFolder);
    } catch (const RuntimeError&) {
        material.reset();
    }
    if (!material) return false;
    // The derived keys, their base name and memory slot P all come from the same row's password.
    StoreKeyMaterial(KeysOf(st), *material);
    KeysOf(st).KeysFolderBase = material->FolderFileBase;
    MemoryOf(st).RememberedFolderPassword = password;
    UpdateMemoryIndicator(st, ui, display);
    return true;
}

void EmptyRowMessage(State& st, Ui& ui, ManagerWindowHost& host, int index) {
    Say(st, ui, host, "\n\n" + FolderN(index) + "  DOESN'T EXIST !   PRESS <ADD> COMMAND !");
}

bool ManagerRowAction(State& st, Ui& ui, ManagerWindowHost& host, ManagerSession& session, int index,
                      ManagerFolderAction action) {
    // Set first, so every return below leads back to the main screen.
    ProcessOf(st).ReturnToMain = true;
    const std::string base = session.Slots.ManagerFileBases[static_cast<std::size_t>(index)];
    if (base.empty()) {
        EmptyRowMessage(st, ui, host, index);
        return false;
    }
    // 0 means the folder was reported missing or its data file was deleted, so the action stops.
    if (ValidateFolder(st, ui, host, base) != -1) return false;
    if (!FindPassword(st, ui, host.Display(), session, index)) {
        // Only a damaged row can hold a password that gives no key set.
        Say(st, ui, host, ManagerDamagedMessage);
        return false;
    }
    // The window is disabled and the rows saved before ManagerAction is set for the caller.
    host.DisableWindow();
    ui.LetEventsRun();
    UpdateGlobalPassword(st, ui, host, session);
    FolderOf(st).ManagerAction = action;
    return true;
}

void ManagerBack(State& st, Ui& ui, ManagerWindowHost& host, ManagerSession& session) {
    UpdateGlobalPassword(st, ui, host, session);
    // None tells the caller that the window closed with no folder action.
    FolderOf(st).ManagerAction = ManagerFolderAction::None;
}

}  // namespace dorvane
