#pragma once
// The old-session picker: the sessions of the folder in SessionFiles, with date and size, sorted by
// their month-first date text. OK swaps the chosen one in as the data file (SessionRecovered set),
// Delete removes it (not set), Cancel, the close box and Escape leave it not set.

#include <vector>
#include "core/forms/GuardedDialog.h"

#include "core/Messages.h"
#include "core/Ui.h"
#include "folder/SessionRecovery.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace dorvane {

struct State;

class HoverGroup;

class FormRecover : public GuardedDialog {
    Q_OBJECT
  public:
    FormRecover(State& state, Ui& ui, QWidget* parent = nullptr);

    QLabel* promptLabel = nullptr;
    QLabel* chosenSessionLabel = nullptr;
    QListWidget* sessionList = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* deleteButton = nullptr;
    HoverGroup* Hover = nullptr;

    void EnableControls();
    void DisableControls();
    void ClearHoverBorders();
    void OnSessionClicked();
    void OnCancelClicked();
    void OnOkClicked();
    void OnDeleteClicked();

  private:
    // The question with the dialog's controls locked while it is up.
    Answer Ask(const std::string& text, MessageKind kind);

    State& state_;
    Ui& ui_;
    std::vector<SessionRow> rows_;
};

// Shows the dialog modally over SessionFiles; SessionRecovered is reset first, so a dialog closed
// without a button answers 0.
void ShowRecoverDialog(State& state, Ui& ui);

}  // namespace dorvane
