#pragma once
// The memory transfer dialog: five buttons that copy the memo's current password into memory slot
// F, P or G or onto the clipboard (copy mode), or fetch a password from one of them (paste mode).
// It reads MemoryTransferMode and MemoryTransferText and answers in MemoryTransferText; closed
// without a button it changes nothing.

#include <array>
#include "core/forms/GuardedDialog.h"

#include "core/MemoryDisplay.h"
#include "core/Ui.h"
#include "passwords/Clipboard.h"

class QFrame;
class QPushButton;

namespace dorvane {

struct State;

class HoverGroup;

class TransferChoice : public GuardedDialog {
    Q_OBJECT
  public:
    TransferChoice(State& state, Ui& ui, ClipboardAccess& clipboard, MemoryDisplay& display,
                   QWidget* parent = nullptr);

    // Every button back to the button face colour.
    void ClearHoverBorders();

    std::array<QPushButton*, 5> transferButtons{};
    QFrame* buttonFrame = nullptr;
    HoverGroup* Hover = nullptr;

  public slots:
    void OnTransferClicked(int index);

  protected:
    void done(int result) override;

  private:
    State& state_;
    Ui& ui_;
    ClipboardAccess& clipboard_;
    MemoryDisplay& display_;
};

// Shows the dialog modally in the mode the caller put into MemoryTransferMode.
void ShowMemoryTransfer(State& state, Ui& ui, ClipboardAccess& clipboard, MemoryDisplay& display);

}  // namespace dorvane
