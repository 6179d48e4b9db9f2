#pragma once
// A fresh state with the paths start-up gives it: the data and work directories of the home that
// DORVANE_HOME names (a TempHome's, while it lives), and a filler text of 512 letters and digits.

#include "core/State.h"
#include "platform/DataDirs.h"

namespace dorvane::testing {

inline State StartedState() {
    State st;
    st.Paths.WinDir = WinDir();
    st.Paths.TempDir = TempDir();
    for (int i = 0; i < 512; ++i) st.Paths.FillerText.push_back("Qx7"[i % 3]);
    return st;
}

}  // namespace dorvane::testing
