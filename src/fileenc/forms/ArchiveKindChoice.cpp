#include "fileenc/forms/ArchiveKindChoice.h"

#include "core/StateParts.h"
#include "core/state/DialogExchange.h"

namespace dorvane {

ArchiveKindChoice::ArchiveKindChoice(State& state, QWidget* parent)
    : ChoiceDialog(state, 6, {5950, 5300, 4505},
                   {"CANCEL", "HIDE ENCRYPTED DATA INSIDE ANOTHER FILE", "CREATE REGULAR .DRX FILE"}, parent),
      state_(state) {
    setObjectName("ArchiveKindChoice");
}

void ArchiveKindChoice::OnChoiceClicked(int index) {
    DialogOf(state_).ArchiveKind = index;
}

void ShowArchiveKindDialog(State& state) {
    // A dialog closed by the window manager or Escape answers cancel, never an earlier kind.
    DialogOf(state).ArchiveKind = 0;
    ArchiveKindChoice form(state);
    form.exec();
}

}  // namespace dorvane
