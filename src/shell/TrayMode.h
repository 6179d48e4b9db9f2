#pragma once
// "Stay on tray" mode: the program lives as an icon in the notification area, starts at log-on,
// and its tray menu is locked around work that must not be entered twice.

#include <string>

#include "core/Ui.h"

namespace dorvane {

struct State;

constexpr const char* TrayTip = "Dorvane: Privacy Management Tools";

// What switching tray mode needs of the windows.
class TrayModeHost {
  public:
    virtual ~TrayModeHost() = default;
    // Whether the desktop has a notification area to live in now.
    virtual bool TrayAvailable() = 0;
    // Puts the icon and its menu into the notification area; false when the desktop has none.
    virtual bool ShowTrayWindow() = 0;
    virtual void UnloadTrayWindow() = 0;
    virtual void ShowMainWindow() = 0;
    virtual void HideMainWindow() = 0;
};

// The running program's file, for the autostart entry.
std::string ProgramFilePath();
// The log-on entry that starts this program; errors are ignored.
void AddAutostart();
void RemoveAutostart();
// At a start in tray mode: the log-on entry starts this program file, wherever it was written from.
void RepointAutostart();

// Switches tray mode off when it is on (or set to be on while the desktop had no tray to show),
// else on. Either way the autostart entry follows and the settings file is written. Switching on
// where the desktop has no notification area is refused with a message, and nothing changes.
void ToggleStayOnTray(State& st, Ui& ui, TrayModeHost& host);

// The five top-level tray items that are locked around long work and modal windows.
class TrayMenuLock {
  public:
    virtual ~TrayMenuLock() = default;
    virtual void SetTrayMenusEnabled(bool enabled) = 0;
};
// In tray mode (and not for a command-line job) disables the five items of the tray window.
void DisableTrayMenus(const State& st, TrayMenuLock& lock);
// In tray mode enables them again.
void EnableTrayMenus(const State& st, TrayMenuLock& lock);

// The clicks on the icon: left (Trigger) and right (Context) open the menu; a double click, a
// middle click and mere movement open nothing.
enum class TrayClick { Trigger, Context, DoubleClick, Middle, Other };
bool TrayClickOpensMenu(TrayClick click);

// File encryption and both Private Folder entries of the tray menu while a folder is open on disk:
// the warning box, and true (the entry does nothing more).
bool RefusedWhileFolderOpen(State& st, Ui& ui);

// Exit is refused while long work runs.
bool ExitAllowed(const State& st);
// Exit's first step: a folder still open on disk is forgotten (it stays open on disk) with a
// warning. Returns whether it warned.
bool WarnFolderLeftOpen(State& st, Ui& ui);

}  // namespace dorvane
