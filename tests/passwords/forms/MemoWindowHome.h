#pragma once
// What the memo window tests share: a fresh state, with the cipher cells and file headers of
// start-up, whose memo files live in a private home.

#include "core/State.h"
#include "crypto/CryptoState.h"
#include "crypto/FileHeader.h"
#include "support/TempHome.h"

namespace dorvane::testing {

inline void PrepareMemoHome(State& state, const TempHome& home) {
    state = State();
    state.Cipher = FreshCipherCells();
    InitFileHeaders(state.Headers);
    state.Paths.WinDir = home.Dir();
    state.Paths.PasswordMemoFile = home.Path("Dorvane.mem");
    state.Paths.PasswordMemoBackup = home.Path("Dorvane.mbk");
}

}  // namespace dorvane::testing
