#pragma once
// What a Private Folder password that names no data file is for: Cancel (after the tip that
// passwords are case-sensitive), changing the folder's password or closing an existing normal
// folder, answered in FolderPasswordChoice. Closed by the window manager or Escape it answers
// Cancel.

#include <array>
#include "core/forms/GuardedDialog.h"

#include "core/Ui.h"
#include "core/state/FolderState.h"

class QFrame;
class QLabel;
class QPushButton;

namespace dorvane {

struct State;

class HoverGroup;

class PasswordUseChoice : public GuardedDialog {
    Q_OBJECT
  public:
    PasswordUseChoice(State& state, Ui& ui, QWidget* parent = nullptr);

    std::array<QPushButton*, 3> answerButtons{};  // indexed by the answer each gives
    QLabel* warningLabel = nullptr;
    QLabel* promptLabel = nullptr;
    QFrame* buttonsFrame = nullptr;
    HoverGroup* Hover = nullptr;

    void ClearHoverBorders();
    void DisableChoice();
    void EnableChoice();
    void OnAnswerClicked(FolderPasswordUse answer);

  protected:
    void done(int result) override;

  private:
    State& state_;
    Ui& ui_;
};

// Shows the dialog modally; the answer is reset first, so a dialog closed without a button
// answers Cancel and never an earlier choice.
void ShowPasswordUseChoice(State& state, Ui& ui);

extern const char* const CaseSensitiveTip;

}  // namespace dorvane
