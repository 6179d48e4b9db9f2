#pragma once
// Runs an operation in a forked child and ends the child with SIGKILL at one of the engine's kill
// points or after a delay, so that a test can look at the files an interrupted writer leaves.

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/KillPoint.h"

namespace dorvane::testing {

enum class ChildEnd {
    Finished,  // the operation returned
    Threw,     // the operation threw
    Killed,    // SIGKILL ended it
};

std::string ToString(ChildEnd end);

// A hook the child runs at each kill point before it is killed there (a program writing into a
// folder at one step, say); nullptr: none. It stays until set again.
void SetStepAlongside(KillPointHook hook);

// The kill points the operation passes, in order, from a run in a child that is not killed.
std::vector<std::string> KillPointsOf(const std::function<void()>& operation);

// Kills the child when it reaches its stepNumber-th kill point (1-based, whatever the name).
ChildEnd RunKilledAtStep(int stepNumber, const std::function<void()>& operation);
// Kills the child at the first kill point named step.
ChildEnd RunKilledAtNamedStep(const std::string& step, const std::function<void()>& operation);
// Kills the child after delay, wherever it is by then.
ChildEnd RunKilledAfter(std::chrono::microseconds delay, const std::function<void()>& operation);

// How many random-moment runs a test makes: fallback, or DORVANE_KILL_RUNS when it is set (for
// long runs by hand; the suite stays fast).
int KillRunCount(int fallback);

// What a series of random-moment runs met, printed as one line when it ends, so that long runs
// by hand give their figures: runs, runs the kill ended, and runs that left something of ours or
// the user's data in an unfinished form before the next start (which must then finish it).
struct KillTally {
    std::string operation;
    int runs = 0;
    int killed = 0;
    int unfinished = 0;
    void Count(ChildEnd end, bool unfinishedBeforeNextStart) {
        ++runs;
        killed += end == ChildEnd::Killed ? 1 : 0;
        unfinished += unfinishedBeforeNextStart ? 1 : 0;
    }
    ~KillTally();
};

// Time of one whole run of the operation in a child, fork included.
std::chrono::microseconds TimeOfRun(const std::function<void()>& operation);

// Delays spread over [0, span], from a fixed seed so that a failing run can be repeated.
class KillMoments {
  public:
    KillMoments(std::uint32_t seed, std::chrono::microseconds span) : random_(seed), span_(span) {}
    std::chrono::microseconds Next() {
        std::uniform_int_distribution<std::int64_t> pick(0, span_.count());
        return std::chrono::microseconds(pick(random_));
    }

  private:
    std::mt19937 random_;
    std::chrono::microseconds span_;
};

}  // namespace dorvane::testing
