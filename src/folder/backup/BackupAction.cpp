/*
 * Runs the Backup submenu's two commands on the Private Folder. The menu entry wraps the folder
 * window in a FolderPicker and uses the system drives, then passes both to the overload that does
 * the work. That overload refuses while a folder is open, asks the password, and keeps the window
 * disabled while MakeBackup or RestoreBackup runs a BackupJob.
 */
#include "folder/backup/BackupAction.h"

#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "folder/backup/MakeBackup.h"
#include "folder/backup/RestoreBackup.h"
#include "folder/store/FolderDialogs.h"

namespace dorvane {

namespace {

// Adapts the window's folder browser to the FolderPicker interface the backup workers take.
class WindowPicker : public FolderPicker {
  public:
    explicit WindowPicker(FolderUi& fui) : fui_(fui) {}
    std::string PickFolder(const std::string& title, const std::string& preselect) override {
        return fui_.PickFolder(title, preselect);
    }

  private:
    FolderUi& fui_;
};

}  // namespace

void BackupOrRestore(State& st, Ui& ui, FolderUi& fui, FolderBackupCommand command) {
    WindowPicker picker(fui);
    SystemBackupMedia media;
    BackupOrRestore(st, ui, fui, picker, media, command);
}

BackupOutcome BackupOrRestore(State& st, Ui& ui, FolderUi& fui, FolderPicker& picker, BackupMedia& media,
                              FolderBackupCommand command) {
    const bool make = command == FolderBackupCommand::Make;
    if (!ProcessOf(st).OpenFolderFileBase.empty()) {
        FolderMessage(st, fui, "\n\nYOU MUST CLOSE OR DELETE THE OPEN FOLDER BEFORE !");
        return BackupOutcome::Stopped;
    }
    const char* caption = make ? "Make Private Folder Backup" : "Restore Private Folder Backup";
    // A password dialog that closes without leaving a FolderFileBase also stops, before the window
    // is touched.
    if (!AskPassword(st, fui, {PasswordKindFolder, PasswordAsk::Existing, caption, "Password"}) ||
        KeysOf(st).FolderFileBase.empty())
        return BackupOutcome::Stopped;

    fui.DisableFolderWindow();
    // The destructor re-enables the window on every exit from here, including an exception from
    // the workers.
    struct Enable {
        FolderUi& fui;
        ~Enable() { fui.EnableFolderWindow(); }
    } enable{fui};
    // Declared after the Enable guard, so the long-work state ends before the window is enabled
    // again.
    const LongWork work(st);
    BackupJob job(st, ui, picker, media);
    return make ? MakeBackup(job) : RestoreBackup(job);
}

}  // namespace dorvane
