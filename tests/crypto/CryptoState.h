#pragma once
// A program state with the start-up tables built, shared by the tests of the scrambling and of
// everything built on it (built once: the tables are the same for every run).

#include "core/State.h"
#include "crypto/MixTables.h"

namespace dorvane::testing {

inline const State& TablesState() {
    static const State state = [] {
        State s;
        InitMixTables(s.Cipher, s.Random);
        return s;
    }();
    return state;
}

// A fresh copy for tests that change the cipher cells.
inline CipherState FreshCipherCells() {
    return TablesState().Cipher;
}

}  // namespace dorvane::testing
