#pragma once
// What the program memory needs of the windows, and the step every road that remembers a password
// takes to show it. Below the features, so that the password engine and the shell both reach it.

#include "core/Ui.h"
#include "core/state/Memory.h"

namespace dorvane {

struct State;

// What the memory needs of the windows: the indicator picture and the one-minute timer.
class MemoryDisplay {
  public:
    virtual ~MemoryDisplay() = default;
    // Shows the picture of the current memory key wherever the indicator is drawn.
    virtual void SetIconMemory() = 0;
    virtual void StartMemoryTimer() = 0;
    virtual void StopMemoryTimer() = 0;
    // The passwords were just forgotten: what the windows keep of them goes too.
    virtual void MemoryForgotten() {}
};

// Whether any of the four slots holds a password.
bool AnyRemembered(const Memory& memory);

// After a password was remembered: shows the memory picture and starts the countdown once.
void UpdateMemoryIndicator(State& st, Ui& ui, MemoryDisplay& display);

}  // namespace dorvane
