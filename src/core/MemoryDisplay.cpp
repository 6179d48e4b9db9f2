#include "core/MemoryDisplay.h"

#include "core/State.h"

namespace dorvane {

bool AnyRemembered(const Memory& m) {
    return !m.RememberedMemoPassword.empty() || !m.RememberedFilePassword.empty() ||
           !m.RememberedFolderPassword.empty() || !m.RememberedManagerPassword.empty();
}

void UpdateMemoryIndicator(State& st, Ui& ui, MemoryDisplay& display) {
    Memory& m = st.Memory;
    if (!AnyRemembered(m)) return;
    if (m.MemoryInUse == 0 && st.Settings.StayOnTray == 0) display.SetIconMemory();
    m.MemoryInUse = 1;
    if (m.MemoryTimerRunning != 0) return;
    m.MemoryTimerRunning = -1;
    display.StartMemoryTimer();
    ui.LetEventsRun();
}

}  // namespace dorvane
