#include "fileenc/forms/ArchiveKindChoice.h"

#include <array>
#include <cstddef>

#include "core/StateParts.h"
#include "core/state/DialogExchange.h"

namespace dorvane {

namespace {

// The kind each button answers, in the order the buttons stand.
constexpr std::array<ArchiveType, 3> ButtonKinds = {ArchiveType::None, ArchiveType::Carrier,
                                                    ArchiveType::Regular};

}  // namespace

ArchiveKindChoice::ArchiveKindChoice(State& state, QWidget* parent)
    : ChoiceDialog(state, 6, {5950, 5300, 4505},
                   {"CANCEL", "HIDE ENCRYPTED DATA INSIDE ANOTHER FILE", "CREATE REGULAR .DRX FILE"}, parent),
      state_(state) {
    setObjectName("ArchiveKindChoice");
}

void ArchiveKindChoice::OnChoiceClicked(int index) {
    DialogOf(state_).ArchiveKind = ButtonKinds[static_cast<std::size_t>(index)];
}

void ShowArchiveKindDialog(State& state) {
    // A dialog closed by the window manager or Escape answers cancel, never an earlier kind.
    DialogOf(state).ArchiveKind = ArchiveType::None;
    ArchiveKindChoice form(state);
    form.exec();
}

}  // namespace dorvane
