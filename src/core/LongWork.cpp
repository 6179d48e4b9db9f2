#include "core/LongWork.h"

#include "core/StateParts.h"
#include "core/state/Process.h"

namespace dorvane {

LongWork::LongWork(State& st) : st_(st) {
    ++ProcessOf(st_).LongWorkRunning;
}

LongWork::~LongWork() {
    --ProcessOf(st_).LongWorkRunning;
}

bool LongWorkRunning(const State& st) {
    return ProcessOf(st).LongWorkRunning > 0;
}

}  // namespace dorvane
