#pragma once
// The wipe list: the user picks, in WorkFolder, the files to erase and confirms. It answers in
// WipeDialogAnswer (Confirmed only when the confirmation said Yes, else Cancelled) with the names in
// SelectedFiles; it never wipes anything itself. Escape and the close box are Cancel.

#include "fileenc/forms/FileListForm.h"

namespace dorvane {

struct State;

class FormWipe : public FileListForm {
    Q_OBJECT
  public:
    explicit FormWipe(State& state, Ui& ui, QWidget* parent = nullptr);

    // Lists WorkFolder as for encoding; a folder that cannot be listed shows "DRIVE NOT READY" and
    // closes the window.
    void DisplayFormWipe();
    void DisplayCaption(int selected) override;
    void SelectItem();
    void EnableFormWipe();
    void DisableFormWipe();

  public slots:
    void OnSystemFilesClicked();
    void OnOkClicked();
    void OnCancelClicked();

  protected:
    void reject() override;
    void done(int result) override;
};

// Shows the wipe list modally; the answer is in WipeDialogAnswer.
void ShowFormWipe(State& state, Ui& ui);

}  // namespace dorvane
