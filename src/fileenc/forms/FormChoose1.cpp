#include "fileenc/forms/FormChoose1.h"

namespace dorvane {

FormChoose1::FormChoose1(State& state, QWidget* parent)
    : ChoiceDialog(state, 6, {5950, 5300, 4505},
                   {"CANCEL", "HIDE ENCRYPTED DATA INSIDE ANOTHER FILE", "CREATE REGULAR .DRX FILE"}, parent),
      state_(state) {
    setObjectName("FormChoose1");
}

void FormChoose1::Command1_Click(int index) {
    state_.Dialog.ArchiveKind = index;
}

void ShowArchiveKindDialog(State& state) {
    // A dialog closed by the window manager or Escape answers cancel, never an earlier kind.
    state.Dialog.ArchiveKind = 0;
    FormChoose1 form(state);
    form.exec();
}

}  // namespace dorvane
