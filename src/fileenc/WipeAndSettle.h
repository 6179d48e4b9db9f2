#pragma once
// Deleting files the user chose to erase: every file is overwritten first, with the wait window
// counting, then the erasing standard's settle wait, and only then is each one removed. A file
// that is still there afterwards is reported, so that nobody believes it gone.

#include <string>
#include <vector>

#include "core/Ui.h"

namespace dorvane {

struct State;

// Wipes (WipeFiles, in batches) every path with the wait window showing 76 % of the way (100 % at
// erasing standard 0), then, unless the standard is 0, the settle wait of 80 to 100 % in steps of 4
// with a pause of 350, 700 or 1000 ms per step. With deleteEach, then removes each path with
// KillFileSafe and reports every file still present. Tray Exit is refused meanwhile.
void WipeAndSettle(State& st, Ui& ui, const std::vector<std::string>& paths, const std::string& waitText,
                   WaitCentre centre, bool deleteEach = true);

// The access-denied message for each of paths that is still there; true when none was.
bool ReportFilesLeft(State& st, Ui& ui, const std::vector<std::string>& paths);

// The pause of one settle step at an erasing standard: 350, 700 or 1000 ms; 0 at standard 0.
int SettlePause(int erasingStandard);

}  // namespace dorvane
