#pragma once
// Runs an operation under a failure at each of its file steps: once counting the calls of each
// kind, then once per step and error number with that one call failing.

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FaultPlan.h"

namespace dorvane::testing {

// Installs a plan for its lifetime.
class ScopedFaultPlan {
  public:
    explicit ScopedFaultPlan(FaultPlan& plan) { InstallFaultPlan(&plan); }
    ~ScopedFaultPlan() { InstallFaultPlan(nullptr); }
    ScopedFaultPlan(const ScopedFaultPlan&) = delete;
    ScopedFaultPlan& operator=(const ScopedFaultPlan&) = delete;
};

struct FaultStep {
    FaultKind kind;
    long nth;
    int error;
};

// "write #3 ENOSPC": how a row names itself in failure messages.
std::string DescribeStep(const FaultStep& step);

// What one row of the table saw.
struct FaultRun {
    std::string row;                     // the step, or "no failure" for the counting run
    bool fired = false;                  // the planned failure was handed out
    bool reported = false;               // the operation reported success
    bool afterFinish = false;            // the failing call came after the case's finishedAt step
    std::optional<FaultStep> step = {};  // the call failed; none for the counting run
};

// A kind failed beyond the tabled ones (a look-up, a folder made or removed, a permission or time
// set, our own bookkeeping), with its own rule of the rows that may still report success, and the
// error numbers its calls fail with in turn.
struct NewerKindRows {
    FaultKind kind;
    std::function<bool(const FaultStep&)> successAllowedWhen;
    std::vector<int> errors = {EIO};
};

struct FaultCase {
    std::function<void()> prepare;               // the user's files as before the operation
    std::function<bool()> run;                   // the operation; true when it reported success
    std::function<void(const FaultRun&)> check;  // the files and what was reported
    // A kill point after which the operation has done all it reports: later calls are of work it
    // leaves unreported by design (overwriting what no name holds any more), so their rows may
    // report success. Empty: every failure must be reported.
    std::string finishedAt = {};
    // Success allowed when: rows where the operation may report success although the failure was
    // handed out (a step it tries again, or one whose failure only leaves something unknown; check
    // then holds a success to the whole result). Empty: every failure must be reported.
    std::function<bool(const FaultStep&)> successAllowedWhen = {};
    // The error numbers each call fails with in turn.
    std::vector<int> errors = {ENOSPC, EIO, EACCES};
    // Kinds failed besides the tabled ones, each call of each in turn.
    std::vector<NewerKindRows> newerKinds = {};
};

// Success allowed on every row: for operations whose check holds any success to the whole result.
inline bool AnyStep(const FaultStep&) {
    return true;
}

// Success allowed on no row of a kind.
inline bool NoStep(const FaultStep&) {
    return false;
}

// prepare, run and check once with no failure (it must report success), then for every call of
// every tabled kind (and every newer kind the case names) the counting run made and each of the
// errors, once with that call failing. Returns the number of steps the counting run made.
long RunFaultTable(const FaultCase& table);

}  // namespace dorvane::testing
