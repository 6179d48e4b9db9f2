#pragma once
// The archive kind dialog: a carrier, a regular .drx archive or cancel (None), answered in
// ArchiveKind. Closed without a button it answers None.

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

// Shows the dialog modally; ArchiveKind is None unless a kind was chosen.
void ShowArchiveKindDialog(State& state);

}  // namespace dorvane
