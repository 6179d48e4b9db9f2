#include "folder/manager/ManagerCommand.h"

#include <exception>
#include <optional>

#include "core/FatalError.h"
#include "core/Files.h"
#include "core/Logs.h"
#include "core/Messages.h"
#include "core/Text.h"
#include "crypto/DecodeFolderName.h"
#include "folder/manager/ManagerFile.h"
#include "folder/manager/ManagerRows.h"
#include "folder/store/FolderClose.h"
#include "folder/store/FolderDataFile.h"
#include "folder/store/FolderOpen.h"
#include "folder/store/SystemFolder.h"
#include "passwords/KeyMaterial.h"
#include "passwords/PasswordRules.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

constexpr const char* LocationMissingMessage =
    "\nPRIVATE FOLDER ENCRYPTED FILES LOCATION IS NOT AVAILABLE !\n\nPOSSIBLE CAUSE:  DELETED OR RENAMED FOLDER.";
constexpr const char* LowResolutionMessage =
    "\nSORRY: OPTION DISABLED (LOW SCREEN RESOLUTION) !\n\nSET 800x600 SCREEN RESOLUTION AT LEAST !";
constexpr const char* FolderOpenQuestion = "\nWARNING: A FOLDER IS OPEN ALREADY !\n\nDO YOU WANT TO PROCEED ?";
constexpr const char* LeaveOpenQuestion =
    "\nPRESSING  <Yes>  WILL LEAVE THE FOLDER OPEN ON DISK DRIVE !\n\nDO YOU WANT TO PROCEED ?";
constexpr const char* CreateQuestion = "\n\nDO YOU WANT TO CREATE A NEW PASSWORD MANAGER FILE ?";
constexpr const char* WrongPasswordMessage = "\n\nWRONG GLOBAL PASSWORD !";
constexpr const char* ReadingText = "Reading Password Manager file. Wait.....";
constexpr const char* EraseQuestion = "\n\nARE YOU SURE TO ERASE PASSWORD MANAGER FILE ?";
constexpr const char* EraseConfirmQuestion =
    "\nPRESSING  <Yes>  WILL ERASE PASSWORD MANAGER FILE !\n\nDO YOU WANT TO PROCEED ?";
constexpr const char* NothingToEraseMessage = "\n\nWARNING:  PASSWORD MANAGER DATA DON'T EXIST !";
constexpr const char* SystemFolderMessage = "\n\nERROR:  SYSTEM FOLDER !";
constexpr const char* NotFoundQuestion =
    "\nENCRYPTED FILES NOT FOUND.\n\nCAUTION: ARE YOU SURE TO DELETE THIS FOLDER ?";
constexpr const char* DeletePrompt = "Enter name of folder to delete";
constexpr const char* TerminateText = "Now Dorvane will terminate. Run it again !";
constexpr const char* TerminateTitle = "Dorvane";
constexpr int AttemptOpeningManager = 8;
// Twips per pixel, for the wait window's centre.
constexpr int TwipsPerPixel = 15;

// A message with the Private Folder window hidden.
int SayHidden(State& st, Ui& ui, FolderUi& fui, const std::string& text, int buttons = ButtonsOk) {
    fui.HideFolderWindow();
    const int answer = ShowMessage(st, ui, text, buttons);
    fui.ShowFolderWindow();
    return answer;
}

// The password dialog for the global password; answers what was typed ("" after Cancel).
SecretBytes AskGlobalPassword(State& st, Ui& ui, FolderUi& fui, const char* caption, const char* prompt) {
    DialogExchange& cells = st.Dialog;
    cells.DialogCaption = caption;
    cells.PasswordPrompt = prompt;
    cells.EncryptionAction = 2;
    cells.PasswordKind = PasswordKindManager;
    fui.HideFolderWindow();
    ui.LetEventsRun();
    cells.MemoPickAllowed = -1;
    st.Keys.TypedPassword.clear();
    fui.ShowPasswordDialog();
    cells.PasswordKind = PasswordKindFolder;
    fui.ShowFolderWindow();
    return st.Keys.TypedPassword;
}

void Lock(State& st) {
    st.Process.ManagerUnlocked = 0;
    st.Keys.ManagerPassword.clear();
}

void TakeRows(State& st, ManagerSlots& rows) {
    st.Manager = rows;
    for (int i = 0; i < ManagerSlots::Count; ++i) rows.ManagerPasswords[static_cast<std::size_t>(i)].clear();
}

// Creates a new manager file after the global password was typed a second time. False when
// nothing was created (Cancel, a different confirmation, a failed write).
bool CreateManagerFile(State& st, Ui& ui, FolderUi& fui, ManagerHost& host) {
    const SecretBytes first = st.Keys.TypedPassword;
    const SecretBytes confirmed = AskGlobalPassword(st, ui, fui, "New password manager", "Confirm global password");
    if (confirmed.empty()) return false;
    if (confirmed.view() != first.view()) {
        // Neither text may become the password of a file the user cannot open again.
        Lock(st);
        st.Memory.RememberedManagerPassword.clear();
        ui.Beep();
        SayHidden(st, ui, fui, std::string(MismatchMessage));
        return false;
    }
    ui.SetBusy(true);
    try {
        WriteManagerFile(st.Paths.PasswordManagerPath, ManagerCreatedBytes(st, confirmed));
    } catch (const RuntimeError& e) {
        ui.SetBusy(false);
        SayHidden(st, ui, fui,
                  "\n\nPASSWORD MANAGER NOT UPDATED:  " + UCase(RuntimeErrorText(e.Number())) + " !");
        return false;
    }
    ui.SetBusy(false);
    return true;
}

// Reads the manager file under the typed password into the rows. False when the command ends.
bool ReadIntoRows(State& st, Ui& ui, FolderUi& fui, ManagerHost& host) {
    DialogExchange& cells = st.Dialog;
    cells.WaitText = ReadingText;
    cells.WaitStyle = 2;
    cells.WaitCentreY = host.ScreenHeightPixels() * TwipsPerPixel / 2;
    cells.WaitCentreX = host.ScreenWidthPixels() * TwipsPerPixel / 2;
    ui.ShowWaitForm(cells);
    ui.LetEventsRun();
    const SecretBytes global = st.Keys.TypedPassword;
    ManagerReadResult read = ReadManagerFile(st, st.Paths.PasswordManagerPath, global);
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
            SaveManagerFile(st, ui, global, st.Manager);
            return true;
        case ManagerReadStatus::EmptyDigest:
            ui.Beep();
            KillFileSafe(st, ui, st.Paths.PasswordManagerPath);
            return false;
        case ManagerReadStatus::WrongPassword:
            LogAttempt(st, ui, AttemptOpeningManager);
            ui.Beep();
            SayHidden(st, ui, fui, WrongPasswordMessage);
            Lock(st);
            return false;
        case ManagerReadStatus::NewerVersion:
            SayHidden(st, ui, fui, NewerFileVersionMessage);
            Lock(st);
            return false;
        case ManagerReadStatus::Unreadable:
            SayHidden(st, ui, fui, "\n\nPASSWORD MANAGER:  " + UCase(RuntimeErrorText(read.ErrorNumber)) + " !");
            Lock(st);
            return false;
        case ManagerReadStatus::Damaged:
            break;
    }
    // Damaged, or a wrong password that passed the digest: the next opening asks again.
    SayHidden(st, ui, fui, ManagerDamagedMessage);
    Lock(st);
    return false;
}

std::string MissingFolderMessage(const State& st, std::string name) {
    return "\n\n" + FormatFolderName(name) + " FOLDER DOESN'T EXIST ON " + UCase(st.Settings.PrivateFolderDrive) +
           " DISK DRIVE !";
}

// The name in the coded head of the data file at path; nothing when it cannot be read.
std::optional<std::string> StoredFolderName(State& st, Ui& ui, const std::string& path) {
    std::optional<FileHandle> in;
    try {
        in = FileHandle::Open(path, FileHandle::Mode::Read);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
    const std::int64_t length = in->Size();
    if (length < 3) {
        in.reset();
        KillFileSafe(st, ui, path);
        ui.ShowInfoBox(TerminateTitle, TerminateText, true);
        UnloadAllForms(ui);
    }
    const std::string lengthByte = in->ReadAt(1, 1);
    if (lengthByte.size() != 1) return std::nullopt;
    const std::int64_t codedLength = static_cast<unsigned char>(lengthByte[0]) + 1;
    if (codedLength > length) return std::nullopt;
    const std::string coded = in->ReadAt(0, static_cast<std::size_t>(codedLength));
    if (static_cast<std::int64_t>(coded.size()) != codedLength) return std::nullopt;
    try {
        return DecodeFolderName(st.Cipher, coded);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Removes the plain copy of the chosen row's folder from the drive; its data file stays.
void DeleteFolderAction(State& st, Ui& ui, FolderUi& fui, ManagerHost& host) {
    const std::string& drive = st.Settings.PrivateFolderDrive;
    fui.DisableFolderWindow();
    st.Process.OpenFolderFileBase.clear();
    const std::string path = st.Settings.PrivateFolderLocation + "/" + st.Keys.FolderFileBase + ".dat";
    if (FileExists(path) == -1) {
        const std::optional<std::string> name = StoredFolderName(st, ui, path);
        if (!name) {
            SayHidden(st, ui, fui, OpenCorruptFileMessage);
        } else if (IsOneComponent(*name) && IsDirectory(drive + *name)) {
            if (IsDeletablePlainFolder(st, *name))
                host.RemovePlainFolder(drive + *name);
            else
                SayHidden(st, ui, fui, SystemFolderMessage);
        } else {
            SayHidden(st, ui, fui, MissingFolderMessage(st, name.value_or("")));
        }
    } else {
        fui.HideFolderWindow();
        DialogExchange& cells = st.Dialog;
        cells.EnterInitialText.clear();
        cells.EnterPrompt = DeletePrompt;
        cells.EnterMode = 2;
        cells.EnterText.clear();
        ui.LetEventsRun();
        ui.ShowEnterForm(cells);
        fui.ShowFolderWindow();
        const std::string entered(cells.EnterText.view());
        cells.EnterText.clear();
        if (!entered.empty()) {
            const std::string name = Capitalised(LCase(entered));
            if (!IsOneComponent(name) || !IsNotSystemFolder(st, drive + name)) {
                st.Keys.FolderFileBase.clear();
                SayHidden(st, ui, fui, SystemFolderMessage);
                fui.EnableFolderWindow();
                ui.LetEventsRun();
                return;
            }
            if (!IsDirectory(drive + name)) {
                st.Keys.FolderFileBase.clear();
                SayHidden(st, ui, fui, MissingFolderMessage(st, name));
                fui.EnableFolderWindow();
                return;
            }
            if (SayHidden(st, ui, fui, NotFoundQuestion, ButtonsYesNo) == AnswerYes) host.RemovePlainFolder(drive + name);
        }
    }
    st.Keys.FolderFileBase.clear();
    fui.EnableFolderWindow();
}

}  // namespace

bool IsDeletablePlainFolder(const State& st, const std::string& name) {
    const std::string folder = st.Settings.PrivateFolderDrive + name;
    return IsOneComponent(name) && IsDirectory(folder) && IsNotSystemFolder(st, folder);
}

void OpenManager_Click(State& st, Ui& ui, FolderUi& fui, ManagerHost& host) {
    if (FolderExists(st.Settings.PrivateFolderLocation) == 0) {
        SayHidden(st, ui, fui, LocationMissingMessage);
        return;
    }
    if (host.ScreenWidthPixels() < ManagerScreenWidth) {
        ui.Beep();
        SayHidden(st, ui, fui, LowResolutionMessage);
        return;
    }
    if (!st.Process.OpenFolderFileBase.empty()) {
        if (SayHidden(st, ui, fui, FolderOpenQuestion, ButtonsYesNo) != AnswerYes) return;
        if (SayHidden(st, ui, fui, LeaveOpenQuestion, ButtonsYesNo) != AnswerYes) return;
    }
    st.Process.OpenFolderFileBase.clear();
    fui.SetFolderWindowCaption(st.Paths.PrivateFolderTitle);

    if (st.Process.ManagerUnlocked != 0 && !st.Keys.ManagerPassword.empty()) {
        st.Keys.TypedPassword = st.Keys.ManagerPassword;
    } else {
        AskGlobalPassword(st, ui, fui, "Open password manager", "Global password");
    }
    st.Memory.RememberedFolderPassword.clear();
    if (st.Keys.TypedPassword.empty()) return;
    st.Process.ManagerUnlocked = -1;
    st.Keys.ManagerPassword = st.Keys.TypedPassword;
    // Slot G holds the global password now: the countdown that clears it runs.
    UpdateMemoryIndicator(st, ui, host.Display());

    ui.SetBusy(true);
    fui.HideFolderWindow();
    ui.LetEventsRun();
    if (FileExists(st.Paths.PasswordManagerPath) != -1) {
        ui.SetBusy(false);
        const int answer = ShowMessage(st, ui, CreateQuestion, ButtonsYesNo);
        if (answer != AnswerYes || !CreateManagerFile(st, ui, fui, host)) {
            fui.ShowFolderWindow();
            return;
        }
    } else if (!ReadIntoRows(st, ui, fui, host)) {
        fui.ShowFolderWindow();
        return;
    }
    ui.UnloadWaitForm();
    fui.HideFolderWindow();
    // A window closed by any other way than its buttons leaves no action of an earlier showing.
    st.Folder.ManagerAction = ManagerActionNone;
    host.ShowAdministrator();
    fui.ShowFolderWindow();
    RunManagerAction(st, ui, fui, host);
}

void RunManagerAction(State& st, Ui& ui, FolderUi& fui, ManagerHost& host) {
    const int action = st.Folder.ManagerAction;
    st.Folder.ManagerAction = ManagerActionNone;
    switch (action) {
        case ManagerActionDelete:
            DeleteFolderAction(st, ui, fui, host);
            break;
        case ManagerActionList:
            fui.ShowFolderWindow();
            st.Process.OpenFolderFileBase.clear();
            st.Process.OpenedFromManager = -1;
            host.ListFolderFile();
            st.Keys.FolderFileBase.clear();
            break;
        case ManagerActionOpen:
            fui.ShowFolderWindow();
            st.Process.OpenFolderFileBase.clear();
            st.Process.OpenedFromManager = -1;
            RsFileCommon(st, ui, fui);
            st.Keys.FolderFileBase.clear();
            break;
        case ManagerActionClose: {
            fui.ShowFolderWindow();
            st.Process.OpenFolderFileBase.clear();
            int ok = 0;
            SvFilesCommon(st, ui, fui, ok);
            st.Keys.FolderFileBase.clear();
            break;
        }
        default:
            break;
    }
}

void RemoveSettings_Click(State& st, Ui& ui, FolderUi& fui) {
    if (FileExists(st.Paths.PasswordManagerPath) != -1) {
        SayHidden(st, ui, fui, NothingToEraseMessage);
        return;
    }
    if (SayHidden(st, ui, fui, EraseQuestion, ButtonsYesNo) != AnswerYes) return;
    if (SayHidden(st, ui, fui, EraseConfirmQuestion, ButtonsYesNo) != AnswerYes) return;
    KillFileSafe(st, ui, st.Paths.PasswordManagerPath);
    for (int i = 0; i < ManagerSlots::Count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        st.Manager.ManagerFileBases[at].clear();
        st.Manager.ManagerPasswords[at].clear();
        st.Manager.ManagerFolderNames[at].clear();
    }
    Lock(st);
    st.Memory.RememberedManagerPassword.clear();
}

}  // namespace dorvane
