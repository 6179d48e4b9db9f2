#pragma once
// What becomes of a decoded archive, as the user chose it after the decode: its carrier cleaned up
// (the archive cut off its end), the archive or carrier deleted, or nothing. Each outcome that
// leaves the file otherwise than asked is told to the user.

#include "core/Ui.h"

namespace dorvane {

struct State;

enum InputFileAction : int { CleanUpInputFile = 0, DeleteInputFile = 1, LeaveInputFile = 2 };

// Acts on WorkFolder & DecodedFileName. A clean-up is done only for a carrier.
void RunInputFileAction(State& st, Ui& ui, int action);

}  // namespace dorvane
