/*
 * Switches the program between living in the notification area and showing its main window,
 * keeping the autostart entry, the two tray flags and the settings file in step. It also guards
 * the tray menu's entries around an open folder, long work and exit. StayOnTray is the saved wish
 * and TrayModeActive is whether this session really lives in the tray; the two differ when the
 * tray cannot be shown.
 */
#include "shell/TrayMode.h"

#include <filesystem>
#include <system_error>

#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/Look.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "platform/Desktop.h"
#include "shell/SettingsFile.h"

namespace dorvane {

namespace {

constexpr const char* FolderOpenAlready = "A folder is open already !";
constexpr const char* NoTrayMessage = "\n\nSORRY: THIS DESKTOP HAS NO SYSTEM TRAY !";
constexpr const char* FolderLeftOpenWarning =
    "\nWARNING:  YOU HAVE LEFT THE FOLDER OPEN !\n\nTHE NEXT SESSION DO NOT FORGET TO CLOSE THE FOLDER !";

}  // namespace

std::string ProgramFilePath() {
    std::error_code error;
    // The kernel's link to the running executable; when it cannot be read, the empty text makes
    // both autostart functions do nothing.
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

void AddAutostart() {
    const std::string program = ProgramFilePath();
    if (!program.empty()) AddAutostartEntry(program);
}

void RepointAutostart() {
    const std::string program = ProgramFilePath();
    if (!program.empty()) RepointAutostartEntry(program);
}

void RemoveAutostart() {
    RemoveAutostartEntry();
}

void ToggleStayOnTray(State& st, Ui& ui, TrayModeHost& host) {
    // Either flag counts as on, so a saved wish that never took effect this session is switched
    // off rather than on again.
    if (LookOf(st).TrayModeActive || SettingsOf(st).StayOnTray) {
        RemoveAutostart();
        LookOf(st).TrayModeActive = false;
        SettingsOf(st).StayOnTray = false;
        SaveSettings(st, ui);
        host.UnloadTrayWindow();
        host.ShowMainWindow();
        return;
    }
    // A setting that cannot take effect would only make every later start look for a tray.
    if (!host.TrayAvailable()) {
        ShowMessage(st, ui, NoTrayMessage);
        return;
    }
    // The entry and both flags are set and saved before the tray is shown, so a failed
    // ShowTrayWindow below still leaves a saved setting.
    AddAutostart();
    LookOf(st).TrayModeActive = true;
    SettingsOf(st).StayOnTray = true;
    SaveSettings(st, ui);
    if (host.ShowTrayWindow()) {
        host.HideMainWindow();
    } else {
        // Nothing to live in: the setting stands for the next log-on, this session goes on here.
        LookOf(st).TrayModeActive = false;
    }
}

void DisableTrayMenus(const State& st, TrayMenuLock& lock) {
    // A command-line job leaves the tray items as they are; EnableTrayMenus has no such check.
    if (!LookOf(st).TrayModeActive || ProcessOf(st).StartedWithFileArgs) return;
    lock.SetTrayMenusEnabled(false);
}

void EnableTrayMenus(const State& st, TrayMenuLock& lock) {
    if (!LookOf(st).TrayModeActive) return;
    lock.SetTrayMenusEnabled(true);
}

bool TrayClickOpensMenu(TrayClick click) {
    return click == TrayClick::Trigger || click == TrayClick::Context;
}

bool RefusedWhileFolderOpen(State& st, Ui& ui) {
    if (ProcessOf(st).OpenFolderFileBase.empty()) return false;
    ui.ShowWarningBox(PathsOf(st).PrivateFolderTitle + PathsOf(st).WarningTitleSuffix, FolderOpenAlready);
    return true;
}

bool ExitAllowed(const State& st) {
    return !LongWorkRunning(st);
}

bool WarnFolderLeftOpen(State& st, Ui& ui) {
    if (ProcessOf(st).OpenFolderFileBase.empty()) return false;
    // Cleared before the message, so the folder is already forgotten while the box is up.
    ProcessOf(st).OpenFolderFileBase.clear();
    ShowMessage(st, ui, FolderLeftOpenWarning);
    return true;
}

}  // namespace dorvane
