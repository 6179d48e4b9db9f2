#pragma once
// The Private Folder window's "Password manager" menu: "&Open" asks for the global password, reads
// or creates the manager file, shows the manager window and runs the action chosen on a row
// through the Private Folder's storage operations; "&Erase" deletes the file and locks the manager.

#include <string>

#include "core/MemoryDisplay.h"
#include "core/Ui.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

// What the command needs of the windows beyond the Private Folder's own hooks.
class ManagerHost {
  public:
    virtual ~ManagerHost() = default;
    // The screen's size in pixels.
    virtual int ScreenWidthPixels() = 0;
    virtual int ScreenHeightPixels() = 0;
    // The manager window, modal, over the rows in the state; it leaves ManagerAction.
    virtual void ShowAdministrator() = 0;
    virtual MemoryDisplay& Display() = 0;
};

// Narrowest screen the manager window fits on.
inline constexpr int ManagerScreenWidth = 800;

void OpenPasswordManager(State& st, Ui& ui, FolderUi& fui, ManagerHost& host);
void ErasePasswordManager(State& st, Ui& ui, FolderUi& fui);

// Carries out ManagerAction once the manager window has closed (part of OpenPasswordManager).
void RunManagerAction(State& st, Ui& ui, FolderUi& fui);

}  // namespace dorvane
