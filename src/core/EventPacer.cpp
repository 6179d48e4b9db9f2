/*
 * Both methods record the time of their turn, so TurnNow also holds off the next Turn for 20 ms.
 */
#include "core/EventPacer.h"

namespace dorvane {

void EventPacer::Turn() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(20)) return;
    last_ = now;
    ui_.LetEventsRun();
}

void EventPacer::TurnNow() {
    last_ = std::chrono::steady_clock::now();
    ui_.LetEventsRun();
}

}  // namespace dorvane
