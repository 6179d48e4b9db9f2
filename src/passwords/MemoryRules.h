#pragma once
// The program memory's bookkeeping that every road into it shares: what forgetting means, and the
// flags that describe the memory follow the slots themselves. The secrets' own type overwrites
// their bytes whenever they are emptied or let go.

#include <string>

#include "core/state/MemoRecords.h"

namespace dorvane {

struct State;

// Empties every field of the memo records.
void ClearMemoRecords(MemoRecords& records);

// Every road that clears the memory, and the program's end: the remembered and typed passwords,
// the keys and verifiers, the manager's rows and the memo records are emptied. Records a memo
// window still shows stay (its edits are the user's); they go when it closes.
void ForgetSecrets(State& st);

// A password the password dialog took that the attempt then refused (a wrong memo, folder or
// global password): it, the keys the dialog made of it and the memory slot it went into are
// forgotten at once, not at the next clear. kind is the password's (PasswordKindCode).
void ForgetRefusedPassword(State& st, int kind);

// Locks the password manager: the global password and the eight rows are forgotten, so the next
// opening asks for the global password again. The manager file is neither written nor deleted.
void LockPasswordManager(State& st);

// The memo counts as open only while slot M holds its key, and the memory is in use exactly while
// a slot holds a password, so neither flag can contradict the slots.
void SyncMemoryFlags(State& st);

}  // namespace dorvane
