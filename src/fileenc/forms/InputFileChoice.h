#pragma once
// The input-file dialog after a decode: clean the carrier up (only for a carrier), delete the
// input file, or leave it unchanged. It acts itself; closed without a button it does nothing.

#include "core/Ui.h"
#include "fileenc/forms/ChoiceDialog.h"

namespace dorvane {

struct State;

class InputFileChoice : public ChoiceDialog {
    Q_OBJECT
  public:
    InputFileChoice(State& state, Ui& ui, QWidget* parent = nullptr);

  protected:
    void OnChoiceClicked(int index) override;

  private:
    State& state_;
    Ui& ui_;
};

void ShowInputFileDialog(State& state, Ui& ui);

}  // namespace dorvane
