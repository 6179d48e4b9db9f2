/*
 * Stateless helpers for the memory status window. TakeMemoryCopies snapshots the slots into two
 * equal arrays: the window edits Copies and keeps Taken as the baseline, and WriteBackMemoryCopies
 * compares the two on OK.
 */
#include "passwords/MemoryStatus.h"

#include <algorithm>
#include <cmath>

#include "passwords/KeyMaterial.h"

namespace dorvane {

long TimeBarWidth(int clearMinutes, int elapsedMinutes) {
    // A limit under 1 gives an empty bar and avoids dividing by zero. Example: limit 10 and 3
    // elapsed give floor(7 * 1198 / 10) = 838.
    if (clearMinutes < 1) return 0;
    const int elapsed = std::clamp(elapsedMinutes, 0, clearMinutes);
    return static_cast<long>(
        std::floor(static_cast<double>(clearMinutes - elapsed) * TimeBarFullWidth / clearMinutes));
}

SlotBoxLook SlotBox(int slot, const SecretBytes& copy, bool masked) {
    SlotBoxLook look;
    // Emptiness is tested before the slot number, so an empty slot M shows "EMPTY" like the
    // others.
    if (copy.empty()) {
        look.Text = "EMPTY";
        return look;
    }
    if (slot == 0) {
        look.Text = "ON";
        return look;
    }
    look.Text = copy;
    look.Bold = true;
    look.Centred = false;
    look.Masked = masked;
    look.Enabled = !look.Masked;
    return look;
}

double SlotBoxWidth(double textWidth, std::size_t length) {
    // Example: text 1000 wide with 10 characters gives 1700, and text 4000 wide with 3 characters
    // gives 8400, which is capped to 4400.
    const double factor = length < 5 ? 2.1 : length <= 20 ? 1.7 : 1.4;
    return std::min(textWidth * factor, SlotBoxMaxWidth);
}

bool SlotEditAccepted(std::size_t length) {
    return length >= 1 && length <= MaxPasswordLength;
}

const SecretBytes& SharedSlot(const Memory& memory, int slot) {
    switch (slot) {
        case 0:
            return memory.RememberedMemoPassword;
        case 1:
            return memory.RememberedFilePassword;
        case 2:
            return memory.RememberedFolderPassword;
        // Slot 3 and any value outside 0 to 3 map to the manager password.
        default:
            return memory.RememberedManagerPassword;
    }
}

SecretBytes& SharedSlot(Memory& memory, int slot) {
    // Reuses the const overload; the cast removes only the constness added for that call, since
    // memory is non-const here.
    return const_cast<SecretBytes&>(SharedSlot(static_cast<const Memory&>(memory), slot));
}

MemoryCopies TakeMemoryCopies(const Memory& memory) {
    MemoryCopies copies;
    for (int i = 0; i < MemorySlotCount; ++i)
        copies.Taken[static_cast<std::size_t>(i)] = SharedSlot(memory, i);
    copies.Copies = copies.Taken;
    copies.ElapsedCopy = memory.MemoryElapsed;
    return copies;
}

const SecretBytes& RefusedEditText(const MemoryCopies& copies, int slot, std::size_t refusedLength) {
    const auto at = static_cast<std::size_t>(slot);
    // The returned reference points into copies and is valid only while copies lives.
    return refusedLength == 0 ? copies.Taken[at] : copies.Copies[at];
}

void WriteBackMemoryCopies(Memory& memory, const MemoryCopies& copies) {
    if (copies.ElapsedReset) memory.MemoryElapsed = 0;
    // Slot M cannot be edited in the window.
    for (int i = 1; i < MemorySlotCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        SecretBytes& shared = SharedSlot(memory, i);
        // An unchanged copy is not written, so a slot changed elsewhere while the window was up
        // keeps its newer value.
        if (copies.Copies[at] != copies.Taken[at] && !shared.empty()) shared = copies.Copies[at];
    }
}

}  // namespace dorvane
