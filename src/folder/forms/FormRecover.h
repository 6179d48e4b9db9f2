#pragma once
// The old-session picker: the sessions of the folder in SessionFiles, with date and size, sorted by
// their month-first date text. OK swaps the chosen one in as the data file (SessionRecovered -1),
// Delete removes it (0), Cancel, the close box and Escape answer 0.

#include <QDialog>
#include <vector>

#include "core/Messages.h"
#include "core/State.h"
#include "core/Ui.h"
#include "folder/SessionRecovery.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace dorvane {

class HoverGroup;

class FormRecover : public QDialog {
    Q_OBJECT
  public:
    FormRecover(State& state, Ui& ui, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command1 = nullptr;  // Cancel
    QPushButton* Command2 = nullptr;  // OK
    QPushButton* Command3 = nullptr;  // Delete
    HoverGroup* Hover = nullptr;

    void EnableControls();
    void DeenableControls();
    void CommandsOff();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

  private:
    // The question with the dialog's controls locked while it is up.
    int Ask(const std::string& text, QuestionKind kind);

    State& state_;
    Ui& ui_;
    std::vector<SessionRow> rows_;
};

// Shows the dialog modally over SessionFiles; SessionRecovered is reset first, so a dialog closed
// without a button answers 0.
void ShowRecoverDialog(State& state, Ui& ui);

}  // namespace dorvane
