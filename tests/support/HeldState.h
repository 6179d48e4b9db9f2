#pragma once
// A fresh State made where its layout is known, for fixtures whose tests mostly hand the state on
// to the routines they test: a test reaches the cells it reads or sets through core/StateParts.h
// and is not rebuilt for every change to the aggregate.

#include <memory>
#include <string>

namespace dorvane {
struct State;
}

namespace dorvane::testing {

class HeldState {
  public:
    HeldState();
    ~HeldState();
    HeldState(const HeldState&) = delete;
    HeldState& operator=(const HeldState&) = delete;

    State& operator*() const { return *state_; }

  private:
    std::unique_ptr<State> state_;
};

// Points the state into the private home as the core tests start: the data and work folders, the
// Private Folder location in the data folder, and a filler text as start-up makes it.
void PointIntoHome(State& st);

// A file of the state's data folder.
std::string InDataFolder(const State& st, const std::string& name);

}  // namespace dorvane::testing
