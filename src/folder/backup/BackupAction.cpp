#include "folder/backup/BackupAction.h"

#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/State.h"
#include "folder/backup/MakeBackup.h"
#include "folder/backup/RestoreBackup.h"

namespace dorvane {

namespace {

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

void BackupAction_Click(State& st, Ui& ui, FolderUi& fui, int index) {
    WindowPicker picker(fui);
    SystemBackupMedia media;
    BackupAction_Click(st, ui, fui, picker, media, index);
}

BackupOutcome BackupAction_Click(State& st, Ui& ui, FolderUi& fui, FolderPicker& picker, BackupMedia& media,
                                 int index) {
    if (index != 1 && index != 2) return BackupOutcome::Stopped;
    if (!st.Process.OpenFolderFileBase.empty()) {
        fui.HideFolderWindow();
        ShowMessage(st, ui, "\n\nYOU MUST CLOSE OR DELETE THE OPEN FOLDER BEFORE !");
        fui.ShowFolderWindow();
        return BackupOutcome::Stopped;
    }
    DialogExchange& cells = st.Dialog;
    cells.PasswordKind = 2;
    cells.EncryptionAction = 2;
    cells.DialogCaption = index == 1 ? "Make Private Folder Backup" : "Restore Private Folder Backup";
    cells.PasswordPrompt = "Password";
    cells.MemoPickAllowed = -1;
    fui.HideFolderWindow();
    const bool accepted = fui.ShowPasswordDialog();
    fui.ShowFolderWindow();
    if (!accepted || st.Keys.StrongKey.empty() || st.Keys.FolderFileBase.empty())
        return BackupOutcome::Stopped;

    fui.DisableFolderWindow();
    struct Enable {
        FolderUi& fui;
        ~Enable() { fui.EnableFolderWindow(); }
    } enable{fui};
    const LongWork work(st);
    BackupJob job(st, ui, picker, media);
    return index == 1 ? MakeBackup(job) : RestoreBackup(job);
}

}  // namespace dorvane
