/*
 * Keeps a depth counter in the process state: each LongWork adds one while it lives, and
 * LongWorkRunning tests for a depth above zero.
 */
#include "core/LongWork.h"

#include "core/StateParts.h"
#include "core/state/Process.h"

namespace dorvane {

LongWork::LongWork(State& st) : st_(st) {
    ++ProcessOf(st_).LongWorkDepth;
}

LongWork::~LongWork() {
    --ProcessOf(st_).LongWorkDepth;
}

bool LongWorkRunning(const State& st) {
    return ProcessOf(st).LongWorkDepth > 0;
}

}  // namespace dorvane
