#pragma once
// What the next start of the instance-lock holder repairs and sweeps after an interruption, in
// the start-up's order, for tests that kill an operation and then start again.

#include "core/State.h"
#include "core/Ui.h"

namespace dorvane::testing {

void RunNextStartRepairs(State& st, Ui& ui);

}  // namespace dorvane::testing
