#pragma once
// The file selection list: the files of WorkFolder to encode, or the archives of the password in
// memory to decode (one at a time). OK and Cancel hand over to the driver; the close box is Cancel.
// It also hosts the progress bar of the writers and the decoder.

#include <functional>

#include "fileenc/ArchiveUi.h"
#include "fileenc/EncryptionDriver.h"
#include "fileenc/forms/FileListForm.h"

namespace dorvane {

struct State;

class PBarControl;

class FileSelectionList : public FileListForm {
    Q_OBJECT
  public:
    // hosts: the archive host whose ShowScanning reaches this window; runAction: the driver with
    // the list confirmed (OK) or cancelled, after this window hid itself.
    FileSelectionList(State& state, Ui& ui, ArchiveUi& hosts,
                      std::function<void(FileSelectionAction action)> runAction, QWidget* parent = nullptr);

    PBarControl* progressBar = nullptr;

    // Lists WorkFolder again; after "DRIVE NOT READY" the window is closed and WorkFolder is "".
    void ListWorkFolderFiles();
    void SelectItem();
    void ShowScanning(long entry);
    void DisplayCaption(int selected) override;
    void ShowListProgress();
    void HideListProgress();
    void HideListCommands();
    void ShowListCommands();
    void DisableFileSelectionList();
    void EnableFileSelectionList();
    // Closes the window without the close box's Cancel.
    void Unload();

  public slots:
    void OnSystemFilesClicked();
    void OnOkClicked();
    void OnCancelClicked();

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape: Cancel.
    void reject() override;
    void showEvent(QShowEvent* event) override;

  private:
    ArchiveUi& hosts_;
    std::function<void(FileSelectionAction)> runAction_;
    bool unloading_ = false;
};

}  // namespace dorvane
