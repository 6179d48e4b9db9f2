#pragma once
// The dropped-file list: the dropped names to encode (all of them, started at once), or the
// archives among them that open with the password in memory, one to pick for decoding. OK hands
// over to the driver's dropped-file mode; Cancel and the close box go back to where the files were
// dropped. It hosts the progress bar of the writers and the decoder.

#include <functional>

#include "fileenc/forms/FileListForm.h"

namespace dorvane {

struct State;

class PBarControl;

class DroppedFileList : public FileListForm {
    Q_OBJECT
  public:
    // runAction: the driver with the dropped-file list confirmed, after this window hid itself;
    // cancelled: the drop's origin made visible again.
    DroppedFileList(State& state, Ui& ui, std::function<void()> runAction, std::function<void()> cancelled,
                    QWidget* parent = nullptr);

    PBarControl* progressBar = nullptr;

    void DisplayDroppedFileList();
    void SelectItem();
    void EnableDroppedFileList();
    void DisableDroppedFileList();
    void ShowProgress();
    void HideProgress();
    // Closes the window without the close box's Cancel.
    void Unload();

  public slots:
    void OnOkClicked();
    void OnCancelClicked();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

  private:
    std::function<void()> runAction_;
    std::function<void()> cancelled_;
    std::string selectedName_;
    bool unloading_ = false;
    bool started_ = false;
};

}  // namespace dorvane
