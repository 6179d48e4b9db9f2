#pragma once
// Window tests only (uses Qt): sets every entry of a wiring that is still empty to one that does
// nothing (the password dialog and the tray answer no), so a window under test meets a complete
// wiring as in the program, and a test sets just the entries it watches. And a memory display for
// the wiring that shows nothing and counts nothing down.

#include "core/MemoryDisplay.h"
#include "core/forms/Wiring.h"

namespace dorvane::testing {

class StillDisplay : public MemoryDisplay {
  public:
    void SetIconMemory() override {}
    void StartMemoryTimer() override {}
    void StopMemoryTimer() override {}
};

inline void QuietRemainingEntries(Wiring& w) {
    const auto quiet = [](auto& entry, auto answer) {
        if (!entry) entry = answer;
    };
    quiet(w.ShowHelp, [](State&, Ui&) {});
    quiet(w.ShowEncryptionHelp, [](State&, Ui&) {});
    quiet(w.ShowPasswordDialog, [](State&, Ui&) { return false; });
    quiet(w.ForgetRefusedPassword, [](State&, PasswordKindCode) {});
    quiet(w.ShowMemoryStatus, [](State&, Ui&) {});
    quiet(w.ShowDriveChooser, [](State&, Ui&) {});
    quiet(w.OpenPasswordMemo, [] {});
    quiet(w.ChangeMemoPassword, [] {});
    quiet(w.EraseMemo, [] {});
    quiet(w.PickFromMemo, [](FormPassword&, State&, Ui&) {});
    quiet(w.OpenEncryption, [] {});
    quiet(w.OpenFolders, [] {});
    quiet(w.UnloadEncryption, [] {});
    quiet(w.UnloadFolders, [] {});
    quiet(w.HandleDroppedFiles, [](DropOrigin) {});
    quiet(w.OpenPasswordManager, [] {});
    quiet(w.ErasePasswordManager, [] {});
    quiet(w.FolderBackup, [](FolderBackupCommand) {});
    quiet(w.FolderLogFile, [](FolderLogFileCommand) {});
    quiet(w.HideMainWindow, [] {});
    quiet(w.ShowMainWindow, [] {});
    quiet(w.StartInTray, [] { return false; });
    quiet(w.SetTrayMenusEnabled, [](bool) {});
    quiet(w.CloseOtherInstances, [](const QString&) {});
}

}  // namespace dorvane::testing
