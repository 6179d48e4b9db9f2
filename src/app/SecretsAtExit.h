#pragma once
// The process may end from anywhere (std::exit, the fatal-error road among them): its passwords
// and keys are overwritten first, and a password it put on the clipboard is taken off.

namespace dorvane {

struct State;

// Registers that clean-up for every end of the process, over state.
void ForgetSecretsAtExit(State& state);
// Runs it now, on the program's ordinary end, and lets state go.
void ForgetSecretsNow();

}  // namespace dorvane
