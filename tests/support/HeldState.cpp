#include "support/HeldState.h"

#include "core/State.h"
#include "platform/DataDirs.h"

namespace dorvane::testing {

HeldState::HeldState() : state_(std::make_unique<State>()) {}

HeldState::~HeldState() = default;

void PointIntoHome(State& st) {
    st.Paths.WinDir = WinDir();
    st.Paths.TempDir = TempDir();
    st.Settings.PrivateFolderLocation = st.Paths.WinDir;
    // A filler text as start-up makes it: 512 letters and digits.
    for (int i = 0; i < 512; ++i) st.Paths.FillerText.push_back("Qx7"[i % 3]);
}

std::string InDataFolder(const State& st, const std::string& name) {
    return st.Paths.WinDir + "/" + name;
}

}  // namespace dorvane::testing
