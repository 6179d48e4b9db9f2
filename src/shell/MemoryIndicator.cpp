#include "shell/MemoryIndicator.h"

#include <array>
#include <string_view>

#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/Memory.h"
#include "core/state/Settings.h"
#include "passwords/MemoryRules.h"

namespace dorvane {

namespace {

constexpr const char* MemoryClearedMessage = "\n\nDorvane MEMORY HAS BEEN CLEARED !";

void ForgetPasswords(State& st, MemoryDisplay& display) {
    // Every secret goes, not only the four slots. An open memo window saves under its own copy of
    // its key, and an open password manager window works on its own rows.
    ForgetSecrets(st);
    MemoryOf(st).MemoryElapsed = 0;
    MemoryOf(st).MemoryTimerRunning = false;
    display.StopMemoryTimer();
    display.MemoryForgotten();
}

}  // namespace

std::string MemoryIndicatorKey(const Memory& m) {
    std::string key;
    if (!m.RememberedMemoPassword.empty()) key += '1';
    if (!m.RememberedFilePassword.empty()) key += '2';
    if (!m.RememberedFolderPassword.empty()) key += '3';
    if (!m.RememberedManagerPassword.empty()) key += '4';
    return key;
}

namespace {
// The key each indicator picture stands for, by picture index.
constexpr std::array<std::string_view, 16> PictureKeys{
    "", "1", "2", "3", "4", "12", "13", "14", "23", "24", "34", "123", "124", "134", "234", "1234",
};
}  // namespace

int MemoryPictureIndex(const std::string& key) {
    for (std::size_t k = 0; k < PictureKeys.size(); ++k) {
        if (PictureKeys[k] == key) return static_cast<int>(k);
    }
    return -1;
}

std::string MemoryPictureKey(int index) {
    if (index < 0 || index >= static_cast<int>(PictureKeys.size())) return {};
    return std::string(PictureKeys[static_cast<std::size_t>(index)]);
}

void MemoryTimerTick(State& st, MemoryDisplay& display) {
    Memory& m = MemoryOf(st);
    ++m.MemoryElapsed;
    // At or past the limit: a limit lowered below the minutes already counted still clears. Work
    // under way reads the keys as it goes: the clear waits for the next minute after it.
    if (m.MemoryElapsed < SettingsOf(st).MemoryClearMinutes || LongWorkRunning(st)) return;
    ForgetPasswords(st, display);
    if (m.MemoryInUse) {
        m.MemoryInUse = false;
        display.SetIconMemory();
    }
}

bool ClearMemory(State& st, Ui& ui, MemoryDisplay& display) {
    if (!AnyRemembered(MemoryOf(st))) return false;
    ClearMemoryFromTray(st, ui, display);
    return true;
}

void ClearMemoryFromTray(State& st, Ui& ui, MemoryDisplay& display) {
    ForgetPasswords(st, display);
    MemoryOf(st).MemoryInUse = false;
    display.SetIconMemory();
    ShowMessage(st, ui, MemoryClearedMessage);
}

}  // namespace dorvane
