#pragma once
// Start-up's repair of a Private Folder closing that was cut short: the closing marker in the data
// directory names the folder whose data file was being written and is not complete.

#include <string>
#include <string_view>

#include "core/Ui.h"

namespace dorvane {

struct State;

std::string InterruptedCloseMarkerPath(const State& st);
// Whether the marker is there, or may be: a look that fails is no proof of its absence.
bool InterruptedCloseMarkerMayExist(const State& st);

// True for "(" + 8 letters a-j + ")", the shape of every folder base name.
bool IsFolderBaseName(std::string_view text);

// When the marker names a folder: the previous data file replaces the incomplete one, the close's
// rotation of old sessions undone with it (a data file without one to replace it stays). Then the
// marker is wiped and deleted durably, whatever it held, and only then the journal of the rotation
// taken back; when the data file names a folder whose plain tree is still on the Private Folder
// drive, the user is warned after all that, so that a start ended at any step, the box included,
// leads the next one to the same end. The marker stays, and the user is
// told, for a later start to try again, while it cannot be read, while the previous data file cannot
// be put back (no space, say), and while the settings in force are the defaults taken after the
// user's were set aside and their location holds nothing of the folder. Only the holder of the
// instance lock may run this.
void RepairInterruptedClose(State& st, Ui& ui);

}  // namespace dorvane
