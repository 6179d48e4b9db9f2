/*
 * Tells whether any password is remembered and, after one is, switches the indicator and starts
 * the memory timer once, using flags in Memory so repeat calls add nothing.
 */
#include "core/MemoryDisplay.h"

#include "core/StateParts.h"
#include "core/state/Memory.h"
#include "core/state/Settings.h"

namespace dorvane {

bool AnyRemembered(const Memory& m) {
    return !m.RememberedMemoPassword.empty() || !m.RememberedFilePassword.empty() ||
           !m.RememberedFolderPassword.empty() || !m.RememberedManagerPassword.empty();
}

void UpdateMemoryIndicator(State& st, Ui& ui, MemoryDisplay& display) {
    Memory& m = MemoryOf(st);
    if (!AnyRemembered(m)) return;
    // The picture changes only on the first use, and never when StayOnTray is set.
    if (!m.MemoryInUse && !SettingsOf(st).StayOnTray) display.SetIconMemory();
    m.MemoryInUse = true;
    if (m.MemoryTimerRunning) return;
    m.MemoryTimerRunning = true;
    display.StartMemoryTimer();
    ui.LetEventsRun();
}

}  // namespace dorvane
