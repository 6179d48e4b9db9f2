#pragma once
// The Password Memo's operations: open it from the menu, pick a password from it for the password
// dialog, change its password, erase it, save it, and the rules that run when its window closes.
// They ask for the memo password, check and read the memo file, keep memory slot M (the memo's
// working key), and reach the windows through MemoHost.

#include <functional>
#include <string>

#include "core/MemoryDisplay.h"
#include "core/PasswordDialog.h"
#include "core/Ui.h"
#include "core/state/MemoRecords.h"
#include "passwords/MemoWindowRules.h"
#include "platform/SecretBytes.h"

namespace dorvane {

struct State;

// What the memo operations need of the windows.
// The password dialog (PasswordDialogHost): an accepted memo password leaves its working key in
// MemoPassword.
class MemoHost : public PasswordDialogHost {
  public:
    virtual void HideMainWindow() = 0;
    virtual void ShowMainWindow() = 0;
    // The tray menu's entries, locked while the memo window is up.
    virtual void DisableTrayMenus() = 0;
    virtual void EnableTrayMenus() = 0;
    // The memo window over the records in the state, modeless, saving under key (menu road).
    virtual void ShowMemoWindow(const SecretBytes& key) = 0;
    // The memo window as the password dialog's picker: modal, read-only; the picked password comes
    // back in MemoryTransferText.
    virtual void ShowMemoPicker() = 0;
    // Locks (true) or unlocks the password dialog the picker was started from.
    virtual void LockPasswordDialog(bool locked) = 0;
    virtual MemoryDisplay& Display() = 0;
    // The memo file is being read or written (true) or no longer: the windows show the busy
    // pointer meanwhile. The wait window the work may show goes through the Ui.
    virtual void ShowFileWork(bool /*working*/) {}
};

// Menu "Open memo": MemoMenuSource says which menu.
void OpenPasswordMemo(State& st, Ui& ui, MemoHost& host);
// The password dialog's memo button: answers the password picked in the memo ("" for none), which
// also goes into the memory slot of the dialog's PasswordKind (1 F, 2 P, 3 G; no slot for 4).
SecretBytes OpenMemoFromPassword(State& st, Ui& ui, MemoHost& host);
// Menu "Change password of memo": re-keys the memo; its backup keeps the previous save.
void ChangeMemoPassword(State& st, Ui& ui, MemoHost& host);
// Menu "Erase memo": after two Yes answers deletes the memo and its backup.
void EraseMemo(State& st, Ui& ui, MemoHost& host);

// Saves records under key with the wait window, the previous memo becoming the backup. False after
// telling the user that it failed: nothing is lost, the memo on disk is the one before the save.
bool UpdatePasswordsMemo(State& st, Ui& ui, MemoHost& host, const SecretBytes& key,
                         const MemoRecords& records);

// What the memo window keeps between its set-up and its close.
struct MemoWindowSession {
    MemoOpener Opener = MemoOpener::Menu;
    SecretBytes Key;     // the working key the memo was read (and is saved) under
    MemoRecords Stored;  // the records as last read or saved
    // The close asks about an empty or edited memo; not after Cancel, which settled that itself.
    bool AskOnClose = true;
    bool MemoModified = false;  // edited since last read or saved
};

// The session of a memo window opened now over the records in the state.
MemoWindowSession MemoSessionFor(const State& st, MemoOpener opener, const SecretBytes& key);

enum class MemoCloseResult { Closed, KeepOpen };
// The rules that run whenever the memo window closes. hideWindow hides it before a question.
// KeepOpen when a save the user asked for failed: the window and its edits stay.
MemoCloseResult MemoCloseRules(State& st, Ui& ui, MemoHost& host, MemoWindowSession& session,
                               const std::function<void()>& hideWindow);
// The window's Cancel, before it closes: a memo whose stored records are all blank is forgotten and
// its file deleted; nothing is asked or saved on the close that follows.
void MemoCancel(State& st, Ui& ui, MemoWindowSession& session);

// Flags follow the slots again and the memory picture is redrawn.
void SettleMemory(State& st, MemoHost& host);

}  // namespace dorvane
