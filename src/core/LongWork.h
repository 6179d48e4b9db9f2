#pragma once
// Work that must not be cut short: archiving, wiping, closing or opening a folder. While any runs,
// the program refuses to end from its tray menu, which stays usable during such work; ending then
// would leave a half-written archive and plain work files behind.

namespace dorvane {

struct State;

// Marks long work for its lifetime; nested marks count.
class LongWork {
  public:
    explicit LongWork(State& st);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

  private:
    State& st_;
};

bool LongWorkRunning(const State& st);

}  // namespace dorvane
