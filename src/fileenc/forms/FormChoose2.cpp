/*
 * Asks what to do with the input file: clean it up, delete it, or leave it unchanged. The chosen
 * index goes to RunInputFileAction after the dialog hides.
 */
#include "fileenc/forms/FormChoose2.h"

#include <QPushButton>

#include "fileenc/InputFileChoice.h"

namespace dorvane {

FormChoose2::FormChoose2(State& state, Ui& ui, QWidget* parent)
    : ChoiceDialog(state, 7, {5450, 4800, 4080},
                   {"CLEAN UP INPUT FILE", "DELETE INPUT FILE", "LEAVE INPUT FILE UNCHANGED"}, parent),
      state_(state),
      ui_(ui) {
    setObjectName("FormChoose2");
    // Clean up is offered only when ArchiveKind is 1.
    Command1[0]->setEnabled(state_.Dialog.ArchiveKind == 1);
    // Deleting the input may delete the user's program (a carrier): Enter leaves it.
    Command1[2]->setDefault(true);
    Command1[2]->setFocus();
}

void FormChoose2::Command1_Click(int index) {
    hide();
    RunInputFileAction(state_, ui_, index);
}

void ShowInputFileDialog(State& state, Ui& ui) {
    FormChoose2 form(state, ui);
    form.exec();
}

}  // namespace dorvane
