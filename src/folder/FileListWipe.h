#pragma once
// The end of a file list: the member files it wrote in plain into the temporary folder are wiped
// as the user's files are, in batches, with the wait strip counting, the erasing standard's settle
// wait, and then deleted.

#include "core/Ui.h"

namespace dorvane {

struct State;

// Wipes and deletes member temp files 1 to count, those still there, with the wait strip centred
// on centre. A file still there afterwards is reported.
void WipeListedMembers(State& st, Ui& ui, int count, WaitCentre centre);

}  // namespace dorvane
