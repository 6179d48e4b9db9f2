#pragma once
// The start-up's end of a restore that a kill cut short. A restoring file is whole and durable
// before the old sessions move, so one without a data file beside it is a restore that only
// lacks its last rename; one beside a data file is a restore that never took place.

#include "core/Ui.h"

namespace dorvane {

struct State;

// For every base + ".dat.restoring" in the encrypted-files location: without base + ".dat" it
// takes that name, the parked session of the rotation goes, and the user is told in one box; beside
// a data file it is removed. Only the holder of the instance lock runs it.
void FinishInterruptedRestores(State& st, Ui& ui);

}  // namespace dorvane
