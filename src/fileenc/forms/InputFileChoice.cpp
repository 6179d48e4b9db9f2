/*
 * Offers, after a decode, to clean up, delete or leave the input file. Clean-up is enabled only
 * for a carrier archive, and Enter leaves the file. A click hides the dialog and passes the
 * button's index to RunInputFileAction.
 */
#include "fileenc/forms/InputFileChoice.h"

#include <QPushButton>

#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "fileenc/InputFileChoice.h"

namespace dorvane {

InputFileChoice::InputFileChoice(State& state, Ui& ui, QWidget* parent)
    : ChoiceDialog(state, 7, {5450, 4800, 4080},
                   {"CLEAN UP INPUT FILE", "DELETE INPUT FILE", "LEAVE INPUT FILE UNCHANGED"}, parent),
      state_(state),
      ui_(ui) {
    setObjectName("InputFileChoice");
    choiceButtons[0]->setEnabled(DialogOf(state_).ArchiveKind == ArchiveType::Carrier);
    // Deleting the input may delete the user's program (a carrier): Enter leaves it.
    choiceButtons[2]->setDefault(true);
    choiceButtons[2]->setFocus();
}

void InputFileChoice::OnChoiceClicked(int index) {
    hide();
    // The index follows the caption order: 0 cleans up, 1 deletes, 2 leaves.
    RunInputFileAction(state_, ui_, index);
}

void ShowInputFileDialog(State& state, Ui& ui) {
    InputFileChoice form(state, ui);
    form.exec();
}

}  // namespace dorvane
