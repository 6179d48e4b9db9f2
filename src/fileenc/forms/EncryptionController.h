#pragma once
// The file encryption windows as the driver sees them: the file encryption window, the file
// selection list (also the host of the writers' and the decoder's progress bar), the choice
// dialogs, the file dialog and the wipe list. One lives for the whole program; the main window and
// the tray open the file encryption window through it.

#include <QObject>
#include <QPointer>
#include <functional>

#include "core/forms/Wiring.h"
#include "fileenc/ArchiveUi.h"
#include "fileenc/EncryptionWindows.h"

namespace dorvane {

struct State;

class FileSelectionList;
class DroppedFileList;
class FormEncryption;

class EncryptionController : public QObject, public EncryptionWindows, public ArchiveUi {
    Q_OBJECT
  public:
    EncryptionController(State& state, Ui& ui, const Wiring& wiring, QObject* parent = nullptr);
    ~EncryptionController() override;

    // The opener has set EncryptionFormActive, ReturnToMain and BrowseFolder and locked the tray.
    void Open();
    // Closes every file encryption window (the program is ending).
    void Unload();
    // Files dropped on the main window (or named on the command line) or on the file encryption
    // window, already in the drop list. A drop that comes while one is handled is
    // ignored.
    void HandleDrop(DropOrigin source);

    FormEncryption* Encryption() const;
    FileSelectionList* List() const;

    // EncryptionWindows
    std::string PickFolder(const std::string& title, const std::string& preselect) override;
    bool ShowPasswordDialog() override;
    void ShowEncryptionForm() override;
    void HideEncryptionForm() override;
    void StartEncryptionFormWork(bool placed) override;
    void EndEncryptionFormWork() override;
    WaitCentre EncryptionFormCentre() override;
    void ShowMainWindow() override;
    void ShowAndFillList() override;
    void ShowList() override;
    void HideList() override;
    void UnloadList() override;
    void FillList() override;
    void ShowArchiveKindDialog() override;
    void ForgetRefusedPassword() override;
    void ShowInputFileDialog() override;
    std::string OpenFile(const std::string& title, const std::string& filterName,
                         const std::string& filterPattern, int action) override;
    void ShowWipeList() override;
    void HideMainWindow() override;
    void SetTrayMenusEnabled(bool enabled) override;
    void ShowDropChoice() override;
    void ShowDropList() override;
    void ShowDropListAgain() override;
    void HideDropList() override;
    void UnloadDropList() override;
    void FillDropList() override;

    // ArchiveUi
    OverwriteAnswer AskYesNoCancel(const std::string& title, const std::string& text) override;
    void LockHost(ArchiveHost host) override;
    void UnlockHost(ArchiveHost host) override;
    void UnloadHost(ArchiveHost host) override;
    void HideHost(ArchiveHost host) override;
    void ShowHost(ArchiveHost host) override;
    void SetHostTopmost(ArchiveHost host, bool on) override;
    void ShowScanning(long entry) override;

  private:
    // Every step of a request runs in this frame: the menu command that starts it, the file
    // selection list's answer and the dropped-file list's. The engine's host calls (LockHost,
    // UnlockHost) and the work in the file encryption window (StartEncryptionFormWork) are where
    // the frame sets the pointer, the locks and the progress bar.
    void RunRequestStep(const std::function<void()>& step);
    FileSelectionList* EnsureList();
    void EncryptionClosed();

    State& state_;
    Ui& ui_;
    const Wiring& wiring_;
    QPointer<FormEncryption> encryption_;
    QPointer<FileSelectionList> list_;
    QPointer<DroppedFileList> dropList_;
    bool handlingDrop_ = false;
    bool stepRunning_ = false;
};

}  // namespace dorvane
