#pragma once
// The archive kind dialog: a carrier (1), a regular .drx archive (2) or cancel (0), answered in
// ArchiveKind. Closed without a button it answers 0.

#include "fileenc/forms/ChoiceDialog.h"

namespace dorvane {

struct State;

class ArchiveKindChoice : public ChoiceDialog {
    Q_OBJECT
  public:
    explicit ArchiveKindChoice(State& state, QWidget* parent = nullptr);

  protected:
    void OnChoiceClicked(int index) override;

  private:
    State& state_;
};

// Shows the dialog modally; ArchiveKind is 0 unless a kind was chosen.
void ShowArchiveKindDialog(State& state);

}  // namespace dorvane
