#pragma once
// The program memory's bookkeeping that every road into it shares: secrets are overwritten before
// they are let go, and the flags that describe the memory follow the slots themselves.

#include <string>

#include "core/State.h"

namespace dorvane {

// Overwrites the bytes of a secret, then empties it.
void SecureClear(std::string& secret);
// The same for every field of the memo records.
void SecureClearRecords(MemoRecords& records);

// At the program's end: every password and key it holds, and the memo records, are overwritten.
void ForgetSecrets(State& st);

// The memo counts as open only while slot M holds its key, and the memory is in use exactly while
// a slot holds a password, so neither flag can contradict the slots.
void SyncMemoryFlags(State& st);

}  // namespace dorvane
