#pragma once
// Long loops give the event loop a turn now and then, not on every step.

#include <chrono>

#include "core/Ui.h"

namespace dorvane {

// Gives the event loop a turn at most every 20 ms.
class EventPacer {
  public:
    explicit EventPacer(Ui& ui) : ui_(ui) {}
    void Turn();
    void TurnNow();

  private:
    Ui& ui_;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace dorvane
