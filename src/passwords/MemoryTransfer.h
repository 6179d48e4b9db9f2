#pragma once
// The memory transfer dialog's rules: the memo window hands it a password to copy into a memory
// slot or onto the clipboard (Copy), or asks it for a password from a slot or the clipboard
// (Paste). The answer comes back in MemoryTransferText.

#include <functional>
#include <string>
#include <string_view>

#include "core/MemoryDisplay.h"
#include "core/Ui.h"
#include "core/state/DialogKinds.h"
#include "passwords/Clipboard.h"

namespace dorvane {

struct State;

inline constexpr std::string_view MemoClipboardDone =
    "*** DORVANE INTERNAL MESSAGE: DATA TO CLIPBOARD OK ***";

// The five buttons: slots F, P, G, the clipboard, and CANCEL.
inline constexpr int TransferButtonCount = 5;
inline constexpr int TransferClipboardItem = 3;
inline constexpr int TransferCancelItem = 4;

// The caption of button item (0 to 4) in mode.
std::string MemoryTransferCaption(TransferMode mode, int item);
// Whether button item can be pressed: every one in copy mode; in paste mode a slot's button while
// the slot holds a password, the clipboard's while it holds text, and CANCEL.
bool MemoryTransferEnabled(const State& st, const ClipboardAccess& clipboard, int item);

// What pressing button item does in the mode of MemoryTransferMode. setDialogVisible(false) hides
// the dialog while a message is up and (true) shows it again. A password copied into a slot is
// remembered like any other: the memory picture and the clearing countdown follow.
void MemoryTransferPress(State& st, Ui& ui, ClipboardAccess& clipboard, MemoryDisplay& display, int item,
                         const std::function<void(bool visible)>& setDialogVisible);

}  // namespace dorvane
