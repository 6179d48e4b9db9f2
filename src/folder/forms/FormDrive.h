#pragma once
// The drive chooser: picks PrivateFolderDrive, where a Private Folder stands in plain while it is
// open, among the home folder and the mounted volumes the user can write. The caller saves the
// settings after it closes, whatever the answer.

#include <QDialog>
#include <string>
#include <vector>

#include "core/Ui.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace dorvane {

struct State;

class HoverGroup;

class FormDrive : public QDialog {
    Q_OBJECT
  public:
    // Selects the saved drive among choices; a saved drive not offered is told and replaced by the
    // first choice (see DriveChooserStart).
    FormDrive(State& state, Ui& ui, std::vector<std::string> choices, QWidget* parent = nullptr);

    // The drives offered, in the list's order.
    const std::vector<std::string>& Choices() const { return choices_; }

    QLabel* promptLabel = nullptr;
    QComboBox* driveBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    HoverGroup* Hover = nullptr;

  public slots:
    void OnOkClicked();
    void OnCancelClicked();

  protected:
    void done(int result) override;

  private:
    State& state_;
    Ui& ui_;
    std::vector<std::string> choices_;
};

// The chooser over this machine's drives, modal.
void ShowDriveChooser(State& state, Ui& ui);

}  // namespace dorvane
