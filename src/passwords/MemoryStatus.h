#pragma once
// The memory status window's rules: the time bar, what each slot's box shows, the box widths, the
// edit range, and what OK writes back.

#include <array>
#include <cstddef>
#include <string>

#include "core/state/Memory.h"
#include "platform/SecretBytes.h"

namespace dorvane {

// Slots in the window's order: 0 M (memo), 1 F (file), 2 P (folder), 3 G (manager).
inline constexpr int MemorySlotCount = 4;
inline constexpr long TimeBarFullWidth = 1198;
inline constexpr double SlotBoxMaxWidth = 4400;

// Width in twips of the time left: the full width at 0 minutes, none at the limit; clamped to the
// bar whatever the two values are.
long TimeBarWidth(int clearMinutes, int elapsedMinutes);

// What one slot's box shows.
struct SlotBoxLook {
    SecretBytes Text;
    bool Enabled = false;  // editable
    bool Bold = false;
    bool Centred = true;
    bool Masked = false;
};
// Slot M never shows its key: "EMPTY" or "ON". Slots F, P and G show "EMPTY" when empty, else the
// password, masked (and not editable) when masked.
SlotBoxLook SlotBox(int slot, const SecretBytes& copy, bool masked);

// A box is its text's width times 2.1 (under 5 characters), 1.7 (5 to 20) or 1.4 (longer), at most
// 4400 twips.
double SlotBoxWidth(double textWidth, std::size_t length);

// An edited password is taken when it has 1 to 32 characters.
bool SlotEditAccepted(std::size_t length);

// The window's working copies, taken when it is set up.
struct MemoryCopies {
    std::array<SecretBytes, MemorySlotCount> Taken{};
    std::array<SecretBytes, MemorySlotCount> Copies{};
    int ElapsedCopy = 0;
    bool ElapsedReset = false;
};
MemoryCopies TakeMemoryCopies(const Memory& memory);
// What a refused edit of slot puts back: an emptied box gets the password the window took from the
// slot (deleting key by key must not leave the last character behind as the password), an
// over-long one the last text taken, so only the keystroke is undone.
const SecretBytes& RefusedEditText(const MemoryCopies& copies, int slot, std::size_t refusedLength);
// The slot of window order slot (0 M, 1 F, 2 P, 3 G).
const SecretBytes& SharedSlot(const Memory& memory, int slot);
SecretBytes& SharedSlot(Memory& memory, int slot);

// OK: writes back what the user changed, and nothing else. A password edited in the window
// replaces the slot only while the slot still holds one (a slot cleared meanwhile stays cleared),
// and the elapsed minutes go back to 0 only when the user reset them.
void WriteBackMemoryCopies(Memory& memory, const MemoryCopies& copies);

}  // namespace dorvane
