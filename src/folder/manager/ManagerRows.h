#pragma once
// What the password manager window does with its eight rows: add a folder password after testing
// it against the folder's data file, remove a row, save, and the row actions that derive a row's
// key set before the window closes. The window works on its own copy of the global password and
// the rows (a session), so that memory clearing while it is up cannot make it write under an empty
// password; the copy goes back to the program only while the manager is still unlocked.

#include <string>
#include <string_view>

#include "core/MemoryDisplay.h"
#include "core/PasswordDialog.h"
#include "core/Ui.h"
#include "core/state/FolderState.h"
#include "core/state/ManagerSlots.h"
#include "platform/SecretBytes.h"

namespace dorvane {

struct State;

// What the rules need of the manager window.
class ManagerWindowHost : public PasswordDialogHost {
  public:
    // The window's buttons hidden and its rows disabled around a message, and shown again.
    virtual void NoPaint() {}
    virtual void RePaint() {}
    // The window itself hidden around a message, and shown again.
    virtual void HideWindow() {}
    virtual void ShowWindow() {}
    virtual void DisableWindow() {}
    // The "Saving" line while the file is written.
    virtual void ShowSaving(bool /*shown*/) {}
    virtual MemoryDisplay& Display() = 0;
};

struct ManagerSession {
    SecretBytes Password;  // the global password the rows are saved under
    ManagerSlots Slots;
    int ItemAdded = 0;  // -1 once an Add succeeded in this showing
};

// The session of a manager window opened now over the rows in the state.
ManagerSession ManagerSessionFor(const State& st);
// When the window closes: the rows go back to the state while the manager is still unlocked.
void EndManagerSession(State& st, ManagerSession& session);

// Writes rows under global in one step. False after telling the user why it failed: the file is
// as it was. Never writes under an empty global password.
bool SaveManagerFile(State& st, Ui& ui, std::string_view global, const ManagerSlots& rows);

// Whether a row holds anything.
bool IsRowUsed(const ManagerSlots& rows, int index);
// " 3" for index 2: the row number as the messages write it.
std::string RowNumberText(int index);

// "Add" on row index. True when the row was filled (the window shows it).
bool AddManagerRow(State& st, Ui& ui, ManagerWindowHost& host, ManagerSession& session, int index);
// "Remove" on row index: asks, then saves the rows without it. True when the row was removed.
bool RemoveManagerRow(State& st, Ui& ui, ManagerWindowHost& host, ManagerSession& session, int index);
// Saves the rows after an Add, or deletes the file and locks the manager when no row is used.
void UpdateGlobalPassword(State& st, Ui& ui, ManagerWindowHost& host, ManagerSession& session);

// -1 when the row's data file is there with more than 2 bytes; 0 otherwise (a file of 2 bytes or
// fewer is deleted silently, a missing one is reported).
int ValidateFolder(State& st, Ui& ui, ManagerWindowHost& host, const std::string& base);
// The key set, base name and memory slot P of row index's folder password. False when the stored
// password gives no key set.
bool FindPassword(State& st, Ui& ui, MemoryDisplay& display, const ManagerSession& session, int index);
void EmptyRowMessage(State& st, Ui& ui, ManagerWindowHost& host, int index);

// One of the five row buttons. True when the window closes with ManagerAction set to action.
bool ManagerRowAction(State& st, Ui& ui, ManagerWindowHost& host, ManagerSession& session, int index,
                      ManagerFolderAction action);
// Back and Escape: saves as needed and leaves with no action.
void ManagerBack(State& st, Ui& ui, ManagerWindowHost& host, ManagerSession& session);

}  // namespace dorvane
