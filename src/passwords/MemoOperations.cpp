#include "passwords/MemoOperations.h"

#include "core/Files.h"
#include "core/Logs.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/WaitWindow.h"
#include "core/state/DialogExchange.h"
#include "core/state/Look.h"
#include "core/state/MemoRecords.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "passwords/KeyMaterial.h"
#include "passwords/MemoFile.h"
#include "passwords/MemoWindowRules.h"
#include "passwords/MemoryRules.h"
#include "passwords/PasswordRules.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

constexpr const char* CreateQuestion = "\n\nDO YOU WANT TO CREATE A NEW PASSWORD MEMO ?";
constexpr const char* WrongPasswordMessage = "\n\nWRONG MEMO PASSWORD !";
constexpr const char* NoMemoMessage = "\n\nWARNING:  PASSWORD MEMO DOESN'T EXIST !";
constexpr const char* EraseQuestion = "\n\nARE YOU SURE TO ERASE MEMO ?";
constexpr const char* EraseConfirmQuestion =
    "\nPRESSING  <Yes>  WILL ERASE MEMO !\n\nDO YOU WANT TO PROCEED ?";
constexpr const char* NotErasedMessage = "\n\nPASSWORD MEMO NOT ERASED !";
constexpr const char* FoundCorruptText = "Dorvane HAS FOUND A CORRUPT MEMO FILE !";
constexpr const char* FoundEmptyText = "Dorvane HAS FOUND AN EMPTY MEMO FILE !";
constexpr const char* OpenAgainText = "OPEN AGAIN PASSWORD MEMO !";
constexpr const char* NotSetAsideText = "\nMEMO FILE IS DAMAGED !\n\nIT COULD NOT BE SET ASIDE:  ";
constexpr const char* DamagedMessage =
    "\nMEMO FILE IS DAMAGED !\n\nTHE PREVIOUS SAVE IS KEPT IN Dorvane.mbk !";
constexpr const char* EmptyMemoWarning = "\n\nWARNING: Dorvane DOESN'T SAVE AN EMPTY MEMO DATABASE !";
constexpr const char* UpdateQuestion = "\n\nDO YOU WANT TO UPDATE PASSWORD MEMO ?";
constexpr const char* DiscardQuestion = "\n\nDO YOU REALLY WANT TO DISCARD NEW DATA ?";
constexpr const char* MemoPasswordPrompt = "Password memo password";

enum class MemoDialogUse { Open, Confirm, Current, New };

// The caption and prompt of the password dialog for each use of the memo password.
struct MemoDialogTexts {
    const char* caption;
    const char* prompt;
};

MemoDialogTexts MemoDialogTextsOf(MemoDialogUse use) {
    switch (use) {
        case MemoDialogUse::Open:
            return {"Open Memo", "Password"};
        case MemoDialogUse::Confirm:
            return {"New Memo", "Confirm password"};
        case MemoDialogUse::Current:
            return {"Change password of Memo", "Current password"};
        case MemoDialogUse::New:
            break;
    }
    return {"Change password of Memo", "New password"};
}

// Shows the dialog for a memo password, without the memory button, and answers its working key
// ("" after Cancel).
SecretBytes AskMemoPassword(State& st, MemoHost& host, MemoDialogUse use) {
    KeysOf(st).MemoPassword.clear();
    const MemoDialogTexts texts = MemoDialogTextsOf(use);
    const PasswordAsk ask = use == MemoDialogUse::New ? PasswordAsk::New : PasswordAsk::Existing;
    AskPassword(st, host,
                {PasswordKindMemo, ask, texts.caption, texts.prompt, RememberedPassword::NotOffered});
    return KeysOf(st).MemoPassword;
}

// The memo file read or written: the windows show that work goes on (MemoHost::ShowFileWork), and
// the wait window stands with its text when there is one. End finishes it early, before a message
// about how it went.
class MemoFileWork {
  public:
    MemoFileWork(State& st, Ui& ui, MemoHost& host, const char* waitText = nullptr)
        : ui_(ui), host_(host), waited_(waitText != nullptr) {
        host_.ShowFileWork(true);
        if (waited_)
            ShowWaitWindow(ui, DialogOf(st), waitText, WaitWindowStyle::Box, MainWindowCentre(LookOf(st)));
    }
    ~MemoFileWork() { End(); }
    MemoFileWork(const MemoFileWork&) = delete;
    MemoFileWork& operator=(const MemoFileWork&) = delete;

    void End() {
        if (ended_) return;
        ended_ = true;
        if (waited_) ui_.UnloadWaitForm();
        host_.ShowFileWork(false);
    }

  private:
    Ui& ui_;
    MemoHost& host_;
    bool waited_;
    bool ended_ = false;
};

std::string ErrorTextOf(long number) {
    return UCase(RuntimeErrorText(number));
}

// The message of a read that failed other than by the file's header, digest length or password.
std::string ReadFailureMessage(const MemoReadResult& result) {
    switch (result.Status) {
        case MemoReadStatus::NewerVersion:
            return NewerFileVersionMessage;
        case MemoReadStatus::Unreadable:
            return "\n\nPASSWORD MEMO:  " + ErrorTextOf(result.ErrorNumber) + " !";
        default:
            return DamagedMessage;
    }
}

void ForgetMemoKey(State& st) {
    MemoryOf(st).RememberedMemoPassword.clear();
    MemoOf(st).MemoOpen = false;
}

void TakeRecords(State& st, MemoReadResult& result) {
    MemoOf(st).MemoPasswords.swap(result.Records.MemoPasswords);
    MemoOf(st).MemoDescriptions.swap(result.Records.MemoDescriptions);
    MemoOf(st).MemoAccounts.swap(result.Records.MemoAccounts);
    ClearMemoRecords(result.Records);
}

void ForgetShownRecords(State& st) {
    ClearMemoRecords(MemoOf(st));
    MemoOf(st).MemoWindowShown = false;
}

void CopyRecords(MemoRecords& to, const MemoRecords& from) {
    to.MemoPasswords = from.MemoPasswords;
    to.MemoDescriptions = from.MemoDescriptions;
    to.MemoAccounts = from.MemoAccounts;
}

// A corrupt or empty memo leaves its place under a name of its own, never deleted: one damaged
// byte must not cost the user every record in it. The message says where it went, or that it
// stayed where it was; fromMenu adds the advice to open again.
void SetDamagedMemoAside(State& st, Ui& ui, MemoReadStatus status, bool fromMenu) {
    std::string aside;
    try {
        aside = SetMemoFileAside(PathsOf(st).PasswordMemoFile);
    } catch (const RuntimeError& e) {
        ShowMessage(st, ui, NotSetAsideText + ErrorTextOf(e.Number()) + " !");
        return;
    }
    const std::string found = status == MemoReadStatus::UnknownHeader ? FoundCorruptText : FoundEmptyText;
    const std::string keptAs = "IT IS SET ASIDE AS " + aside + " !";
    ShowMessage(
        st, ui,
        fromMenu ? "\n" + found + "\n" + keptAs + "\n\n" + OpenAgainText : "\n\n" + found + "\n" + keptAs);
}

// A memo that failed to open: a corrupt or empty file is set aside with its message, a wrong
// password is logged; every failure forgets slot M.
void ReportOpenFailure(State& st, Ui& ui, const MemoReadResult& result, bool fromMenu) {
    switch (result.Status) {
        case MemoReadStatus::UnknownHeader:
        case MemoReadStatus::EmptyDigest:
            SetDamagedMemoAside(st, ui, result.Status, fromMenu);
            break;
        case MemoReadStatus::WrongPassword:
            LogAttempt(st, ui, Attempt::OpeningPasswordMemo);
            ui.Beep();
            // The password dialog put the password's whole key set in place; the entry box only
            // the memo key, next to the keys of the password being entered.
            if (fromMenu) {
                ForgetRefusedPassword(st, PasswordKindMemo);
            } else {
                ForgetMemoKey(st);
                KeysOf(st).MemoPassword.clear();
            }
            ShowMessage(st, ui, WrongPasswordMessage);
            break;
        default:
            ShowMessage(st, ui, ReadFailureMessage(result));
            break;
    }
    ForgetMemoKey(st);
}

// A password typed in the entry dialog that the password rules would refuse: the message, or ""
// when it is fine.
std::string EntryRefusal(std::string_view text, bool& beep) {
    beep = false;
    if (text.size() > MaxPasswordLength) return std::string(TooLongMessage);
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < LowestPasswordCode || code > HighestPasswordCode) {
            beep = true;
            return std::string(BadCharacterMessage);
        }
    }
    return {};
}

}  // namespace

void SettleMemory(State& st, MemoHost& host) {
    SyncMemoryFlags(st);
    host.Display().SetIconMemory();
}

void OpenPasswordMemo(State& st, Ui& ui, MemoHost& host) {
    ClearMemoRecords(MemoOf(st));
    const bool fromMainMenu = DialogOf(st).MemoMenuSource == MemoMenu::MainWindow;
    if (fromMainMenu) host.HideMainWindow();
    auto end = [&] {
        if (fromMainMenu) host.ShowMainWindow();
        SettleMemory(st, host);
    };

    SecretBytes key;
    // Slot M holds the key of the memo while it counts as open; an empty slot asks again.
    if (MemoOf(st).MemoOpen && !MemoryOf(st).RememberedMemoPassword.empty()) {
        key = MemoryOf(st).RememberedMemoPassword;
        KeysOf(st).MemoPassword = key;
    } else {
        key = AskMemoPassword(st, host, MemoDialogUse::Open);
        MemoryOf(st).RememberedMemoPassword = key;
    }
    if (key.empty()) return end();

    MemoFileWork reading(st, ui, host, "Reading Memo. Wait.....");
    const std::string& memoPath = PathsOf(st).PasswordMemoFile;
    // A new memo is offered only where none is, never over the user's.
    if (FileSurelyAbsent(memoPath)) {
        reading.End();
        if (ShowMessage(st, ui, CreateQuestion, MessageKind::YesActs) != Answer::Yes) {
            ForgetMemoKey(st);
            return end();
        }
        const SecretBytes first = key;
        key = AskMemoPassword(st, host, MemoDialogUse::Confirm);
        if (key.empty()) {
            ForgetMemoKey(st);
            return end();
        }
        MemoryOf(st).RememberedMemoPassword = key;
        if (key != first) {
            ForgetRefusedPassword(st, PasswordKindMemo);
            ui.Beep();
            ShowMessage(st, ui, WrongPasswordMessage);
            return end();
        }
        // A memo written here holds no record yet: its first save must not push the backup away.
        MemoOf(st).MemoFileProven = false;
        MemoFileWork writing(st, ui, host);
        try {
            WriteMemoFile(memoPath, MemoCreatedBytes(st, key));
        } catch (const RuntimeError& e) {
            writing.End();
            ShowMessage(st, ui, "\n\nPASSWORD MEMO NOT CREATED:  " + ErrorTextOf(e.Number()) + " !");
            ForgetMemoKey(st);
            return end();
        }
    } else {
        MemoReadResult result = ReadMemoFile(st, memoPath, key);
        reading.End();
        if (result.Status != MemoReadStatus::Ok) {
            ReportOpenFailure(st, ui, result, true);
            return end();
        }
        TakeRecords(st, result);
        MemoOf(st).MemoFileProven = true;
    }

    MemoryOf(st).MemoryElapsed = 0;
    MemoOf(st).MemoOpen = true;
    MemoryOf(st).MemoryTimerRunning = true;
    host.Display().StartMemoryTimer();
    SettleMemory(st, host);
    MemoOf(st).MemoWindowShown = true;
    host.ShowMemoWindow(key);
}

SecretBytes OpenMemoFromPassword(State& st, Ui& ui, MemoHost& host) {
    ClearMemoRecords(MemoOf(st));
    host.LockPasswordDialog(true);
    auto end = [&] {
        host.LockPasswordDialog(false);
        SettleMemory(st, host);
        return SecretBytes();
    };

    SecretBytes key;
    if (MemoOf(st).MemoOpen && !MemoryOf(st).RememberedMemoPassword.empty()) {
        key = MemoryOf(st).RememberedMemoPassword;
        KeysOf(st).MemoPassword = key;
    } else {
        DialogExchange& cells = DialogOf(st);
        cells.EnterInitialText.clear();
        cells.EnterPrompt = MemoPasswordPrompt;
        cells.EnterMode = EntryMode::Masked;
        ui.ShowEnterForm(cells);
        // Moved out, so that the cell is empty the moment it is read.
        const SecretBytes typed = std::move(cells.EnterText);
        cells.EnterText.clear();
        if (typed.empty()) return end();
        bool beep = false;
        const std::string refusal = EntryRefusal(typed, beep);
        if (!refusal.empty()) {
            if (beep) ui.Beep();
            ShowMessage(st, ui, refusal);
            return end();
        }
        key = MemoKeyPrefix(typed);
        KeysOf(st).MemoPassword = key;
        DialogOf(st).PasswordIsNew = false;
        MemoryOf(st).RememberedMemoPassword = key;
    }

    MemoFileWork reading(st, ui, host);
    // The pointer shows before the read, which takes the whole turn.
    ui.LetEventsRun();
    MemoReadResult result = ReadMemoFile(st, PathsOf(st).PasswordMemoFile, key);
    reading.End();
    if (result.Status != MemoReadStatus::Ok) {
        ReportOpenFailure(st, ui, result, false);
        return end();
    }
    TakeRecords(st, result);
    MemoOf(st).MemoFileProven = true;

    host.LockPasswordDialog(false);
    MemoryOf(st).MemoryElapsed = 0;
    MemoOf(st).MemoOpen = true;
    DialogOf(st).MemoryTransferText.clear();
    SettleMemory(st, host);
    MemoOf(st).MemoWindowShown = true;
    host.ShowMemoPicker();
    ForgetShownRecords(st);

    SecretBytes picked = std::move(DialogOf(st).MemoryTransferText);
    DialogOf(st).MemoryTransferText.clear();
    if (picked.empty()) return picked;
    if (SecretBytes* slot = RememberedSlot(MemoryOf(st), DialogOf(st).PasswordKind)) *slot = picked;
    SettleMemory(st, host);
    return picked;
}

void ChangeMemoPassword(State& st, Ui& ui, MemoHost& host) {
    const std::string& memoPath = PathsOf(st).PasswordMemoFile;
    if (FileSurelyAbsent(memoPath)) {
        ui.Beep();
        ui.Beep();
        ShowMessage(st, ui, NoMemoMessage);
        return;
    }
    const bool fromMainMenu = DialogOf(st).MemoMenuSource == MemoMenu::MainWindow;
    if (fromMainMenu) host.HideMainWindow();
    SecretBytes oldKey;
    SecretBytes newKey;
    auto end = [&] {
        if (fromMainMenu) host.ShowMainWindow();
        SettleMemory(st, host);
    };

    ForgetMemoKey(st);
    oldKey = AskMemoPassword(st, host, MemoDialogUse::Current);
    KeysOf(st).MemoPassword.clear();
    if (oldKey.empty()) return end();
    newKey = AskMemoPassword(st, host, MemoDialogUse::New);
    KeysOf(st).MemoPassword.clear();
    if (newKey.empty()) return end();

    MemoFileWork changing(st, ui, host, "Changing password. Wait.....");
    MemoReadResult result = ReadMemoFile(st, memoPath, oldKey);
    switch (result.Status) {
        case MemoReadStatus::Ok:
            break;
        case MemoReadStatus::UnknownHeader:
        case MemoReadStatus::EmptyDigest:
            changing.End();
            ui.Beep();
            // Said, unlike a plain refusal: the memo is no longer where the user left it.
            SetDamagedMemoAside(st, ui, result.Status, false);
            return end();
        case MemoReadStatus::WrongPassword:
            changing.End();
            LogAttempt(st, ui, Attempt::ChangingMemoPassword);
            ForgetRefusedPassword(st, PasswordKindMemo);
            ui.Beep();
            ShowMessage(st, ui, WrongPasswordMessage);
            return end();
        default:
            changing.End();
            ShowMessage(st, ui, ReadFailureMessage(result));
            return end();
    }

    try {
        WriteMemoFile(memoPath, MemoSavedBytes(st, newKey, result.Records));
    } catch (const RuntimeError& e) {
        changing.End();
        ClearMemoRecords(result.Records);
        ShowMessage(st, ui, "\n\nPASSWORD OF MEMO NOT CHANGED:  " + ErrorTextOf(e.Number()) + " !");
        return end();
    }
    TakeRecords(st, result);
    MemoOf(st).MemoFileProven = true;
    changing.End();
    end();
}

void EraseMemo(State& st, Ui& ui, MemoHost& host) {
    // Whether the memo is there, not whether it opens: deleting it needs no read access, and a
    // memo that failed to open must not be called missing.
    if (!IsRegularFile(PathsOf(st).PasswordMemoFile)) {
        ShowMessage(st, ui, NoMemoMessage);
        ForgetMemoKey(st);
        SettleMemory(st, host);
        return;
    }
    if (ShowMessage(st, ui, EraseQuestion, MessageKind::YesDestroys) != Answer::Yes) return;
    if (ShowMessage(st, ui, EraseConfirmQuestion, MessageKind::YesDestroys) != Answer::Yes) return;
    ForgetMemoKey(st);
    const bool memoGone = KillFileSafe(st, ui, PathsOf(st).PasswordMemoFile);
    const bool backupGone = KillFileSafe(st, ui, PathsOf(st).PasswordMemoBackup);
    MemoOf(st).MemoFileProven = false;
    ClearMemoRecords(MemoOf(st));
    // The user was told Yes erases the memo: one that is still there must not pass for erased.
    if (!memoGone || !backupGone) ShowMessage(st, ui, NotErasedMessage);
    SettleMemory(st, host);
}

bool UpdatePasswordsMemo(State& st, Ui& ui, MemoHost& host, const SecretBytes& key,
                         const MemoRecords& records) {
    MemoFileWork updating(st, ui, host, "Updating Memo. Wait.....");
    try {
        SaveMemoFile(PathsOf(st).PasswordMemoFile, PathsOf(st).PasswordMemoBackup,
                     MemoSavedBytes(st, key, records),
                     MemoOf(st).MemoFileProven ? MemoBackup::Rotate : MemoBackup::Keep);
    } catch (const RuntimeError& e) {
        updating.End();
        ShowMessage(st, ui, "\n\nPASSWORD MEMO NOT UPDATED:  " + ErrorTextOf(e.Number()) + " !");
        return false;
    }
    MemoOf(st).MemoFileProven = true;
    return true;
}

MemoWindowSession MemoSessionFor(const State& st, MemoOpener opener, const SecretBytes& key) {
    MemoWindowSession session;
    session.Opener = opener;
    session.Key = key;
    CopyRecords(session.Stored, MemoOf(st));
    return session;
}

MemoCloseResult MemoCloseRules(State& st, Ui& ui, MemoHost& host, MemoWindowSession& session,
                               const std::function<void()>& hideWindow) {
    if (session.Opener != MemoOpener::Menu) return MemoCloseResult::Closed;
    if (session.AskOnClose) {
        if (!AnyRecordUsed(MemoOf(st))) {
            hideWindow();
            ShowMessage(st, ui, EmptyMemoWarning);
            ForgetMemoKey(st);
            // The backup keeps the previous save.
            KillFileSafe(st, ui, PathsOf(st).PasswordMemoFile);
        } else if (session.MemoModified) {
            hideWindow();
            // Only Yes to the second question drops the edits; a question closed without an answer
            // keeps them.
            const bool update =
                ShowMessage(st, ui, UpdateQuestion, MessageKind::NoDiscardsWork) == Answer::Yes ||
                ShowMessage(st, ui, DiscardQuestion, MessageKind::YesDestroys) != Answer::Yes;
            if (update) {
                if (!UpdatePasswordsMemo(st, ui, host, session.Key, MemoOf(st)))
                    return MemoCloseResult::KeepOpen;
                CopyRecords(session.Stored, MemoOf(st));
                session.MemoModified = false;
            } else {
                // The memo on disk and its backup stay as last saved; the program forgets the memo,
                // so the next opening asks for the password again.
                ClearMemoRecords(MemoOf(st));
                ForgetMemoKey(st);
                KeysOf(st).MemoPassword.clear();
                session.Key.clear();
            }
        }
    }
    // Nothing reads the records once the window is gone: the next opening reads the file again.
    ForgetShownRecords(st);
    if (DialogOf(st).MemoMenuSource == MemoMenu::MainWindow) host.ShowMainWindow();
    host.EnableTrayMenus();
    SettleMemory(st, host);
    return MemoCloseResult::Closed;
}

void MemoCancel(State& st, Ui& ui, MemoWindowSession& session) {
    if (!AnyRecordUsed(session.Stored)) {
        ForgetMemoKey(st);
        KillFileSafe(st, ui, PathsOf(st).PasswordMemoFile);
    }
    session.AskOnClose = false;
}

}  // namespace dorvane
