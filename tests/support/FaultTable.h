#pragma once
// Runs an operation under a failure at each of its file steps: once counting the calls of each
// kind, then once per step and error number with that one call failing.

#include <functional>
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
    std::string row;           // the step, or "no failure" for the counting run
    bool fired = false;        // the planned failure was handed out
    bool reported = false;     // the operation reported success
    bool afterFinish = false;  // the failing call came after the case's finishedAt step
};

struct FaultCase {
    std::function<void()> prepare;               // the user's files as before the operation
    std::function<bool()> run;                   // the operation; true when it reported success
    std::function<void(const FaultRun&)> check;  // the files and what was reported
    // A kill point after which the operation has done all it reports: later calls are of work it
    // leaves unreported by design (overwriting what no name holds any more), so their rows may
    // report success. Empty: every failure must be reported.
    std::string finishedAt = {};
    // Steps the operation tries again by design: their rows may report success. Empty: none.
    std::function<bool(const FaultStep&)> retried = {};
};

// prepare, run and check once with no failure (it must report success), then for every call of
// every kind the counting run made and each of ENOSPC, EIO and EACCES, once with that call
// failing. Returns the number of steps the counting run made.
long RunFaultTable(const FaultCase& table);

}  // namespace dorvane::testing
