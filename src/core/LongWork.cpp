#include "core/LongWork.h"

#include "core/State.h"

namespace dorvane {

LongWork::LongWork(State& st) : st_(st) {
    ++st_.Process.LongWorkRunning;
}

LongWork::~LongWork() {
    --st_.Process.LongWorkRunning;
}

bool LongWorkRunning(const State& st) {
    return st.Process.LongWorkRunning > 0;
}

}  // namespace dorvane
