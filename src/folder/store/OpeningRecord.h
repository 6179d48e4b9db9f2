#pragma once
// The staging directory an open is filling, recorded durably before the first plain byte goes
// into it, so that a start after a crash or kill wipes what was left there. Only the very
// directory recorded (same path, device and inode) is ever removed, never one found by its name.

#include <string>

#include "core/Ui.h"

namespace dorvane {

struct State;

// Records the name a staging directory is about to be made under, before it exists, so that a kill
// between its making and RecordOpening leaves no directory the next start cannot account for.
void RecordPendingOpening(const State& st, const std::string& staging);
// Records the directory (it must exist); throws RuntimeError when the record cannot be made durable.
void RecordOpening(const State& st, const std::string& staging);
// Removes the record; a failure leaves a record whose directory is gone, which the sweep ignores.
void ForgetOpening(const State& st);
// At start-up: wipes and removes the recorded directory if it is still the one recorded, then
// forgets it. A directory recorded only by name is removed only while empty: nothing plain went
// into it before its identity was recorded, and anything found there is not ours.
void SweepInterruptedOpening(State& st, Ui& ui);

}  // namespace dorvane
