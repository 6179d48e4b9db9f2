/*
 * Five buttons, indexed 0 to 4, drive both modes of the transfer dialog, and MemoryTransferText in
 * the dialog state carries the password in and the answer out. Copy moves the text into slot F, P
 * or G or onto the clipboard. Paste clears the text, then fills it from a slot or the clipboard,
 * so a path that finds nothing answers with an empty text. Each message is shown with the dialog
 * hidden, and the dialog is shown again afterwards.
 */
#include "passwords/MemoryTransfer.h"

#include <array>

#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Memory.h"
#include "passwords/MemoryRules.h"
#include "passwords/MemoryStatus.h"

namespace dorvane {

namespace {

constexpr std::array<const char*, TransferButtonCount> CopyCaptions{
    "COPY TO FILE ENCRYPTION PASSWORD", "COPY TO PRIVATE FOLDER PASSWORD",
    "COPY TO PASSWORD MANAGER PASSWORD", "COPY TO CLIPBOARD", "CANCEL"};
constexpr std::array<const char*, TransferButtonCount> PasteCaptions{
    "PASTE FROM FILE ENCRYPTION PASSWORD", "PASTE FROM PRIVATE FOLDER PASSWORD",
    "PASTE FROM PASSWORD MANAGER PASSWORD", "PASTE FROM CLIPBOARD", "CANCEL"};
// Only items 0 to 2 have a warning; the clipboard and cancel items never index this array.
constexpr std::array<const char*, 3> EmptySlotWarnings{
    "\n\nWARNING: Dorvane MEMORY DOESN'T CONTAIN FILE ENCRYPTION PASSWORD !",
    "\n\nWARNING: Dorvane MEMORY DOESN'T CONTAIN PRIVATE FOLDER PASSWORD !",
    "\n\nWARNING: Dorvane MEMORY DOESN'T CONTAIN THIS PASSWORD !"};
constexpr const char* CopiedMessage = "\n\nCOPY TO CLIPBOARD:  OK !";
constexpr const char* PastedMessage = "\n\nPASTE FROM CLIPBOARD:  OK !";
constexpr const char* NoTextMessage = "\n\nWARNING: THE CLIPBOARD DOESN'T CONTAIN TEXT !";

// Items 0, 1 and 2 stand for slots F, P and G.
SecretBytes& SlotOfItem(Memory& memory, int item) {
    // Skips window slot 0 (M): item 0 maps to slot 1 (F) and item 2 to slot 3 (G).
    return SharedSlot(memory, item + 1);
}

void ShowHidden(State& st, Ui& ui, const std::function<void(bool)>& setDialogVisible, const char* text) {
    setDialogVisible(false);
    ShowMessage(st, ui, text);
    setDialogVisible(true);
}

}  // namespace

std::string MemoryTransferCaption(TransferMode mode, int item) {
    // Any item outside 0 to 4 gets an empty caption, and any mode other than Paste uses the copy
    // captions.
    if (item < 0 || item >= TransferButtonCount) return {};
    return mode == TransferMode::Paste ? PasteCaptions[static_cast<std::size_t>(item)]
                                       : CopyCaptions[static_cast<std::size_t>(item)];
}

bool MemoryTransferEnabled(const State& st, const ClipboardAccess& clipboard, int item) {
    // Outside Paste mode every button can be pressed, and CANCEL can be pressed in any mode.
    if (DialogOf(st).MemoryTransferMode != TransferMode::Paste || item == TransferCancelItem) return true;
    if (item == TransferClipboardItem) return clipboard.HasText();
    return !SharedSlot(MemoryOf(st), item + 1).empty();
}

void MemoryTransferPress(State& st, Ui& ui, ClipboardAccess& clipboard, MemoryDisplay& display, int item,
                         const std::function<void(bool)>& setDialogVisible) {
    SecretBytes& text = DialogOf(st).MemoryTransferText;
    if (item == TransferCancelItem) {
        // Cancel answers an empty text in either mode.
        text.clear();
        return;
    }
    if (DialogOf(st).MemoryTransferMode != TransferMode::Paste) {
        if (item == TransferClipboardItem) {
            clipboard.SetSecretText(text);
            ShowHidden(st, ui, setDialogVisible, CopiedMessage);
            // The text becomes the MemoClipboardDone marker, so the caller can tell a clipboard
            // copy from a cancel, which answers empty.
            text = MemoClipboardDone;
            return;
        }
        // The password moves into the slot, leaving the dialog text empty.
        SlotOfItem(MemoryOf(st), item) = text;
        text.clear();
        UpdateMemoryIndicator(st, ui, display);
        return;
    }

    // Cleared first, so an empty slot, a missing clipboard text or a refused paste all answer "".
    text.clear();
    if (item != TransferClipboardItem) {
        text = SlotOfItem(MemoryOf(st), item);
        if (text.empty())
            ShowHidden(st, ui, setDialogVisible, EmptySlotWarnings[static_cast<std::size_t>(item)]);
        return;
    }
    if (!clipboard.HasText()) {
        ShowHidden(st, ui, setDialogVisible, NoTextMessage);
        return;
    }
    const std::optional<SecretBytes> pasted = clipboard.Text();
    if (!pasted) {
        // A character without a byte in the program's code page is refused, never replaced.
        ui.Beep();
        return;
    }
    text = ClipboardPasteText(*pasted);
    // ClipboardPasteText may leave nothing, and that is reported as no text rather than as a
    // paste.
    ShowHidden(st, ui, setDialogVisible, text.empty() ? NoTextMessage : PastedMessage);
}

}  // namespace dorvane
