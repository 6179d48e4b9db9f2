#pragma once
// A test-only plan of failures for the platform's file calls: "fail the Nth call of kind K with
// errno E". Inert unless a test installs one: each call then costs one load and one branch. A plan
// also counts the calls of each kind, so a test can run an operation once to learn its steps and
// then fail each step in turn.

#include <array>
#include <mutex>
#include <vector>

namespace dorvane {

enum class FaultKind {
    Open,
    Read,
    Write,
    Fsync,
    Rename,
    Link,
    Unlink,
    Truncate,
    Status,        // stat and its kin, access
    MakeFolder,    // mkdir
    RemoveFolder,  // rmdir
    Permissions,   // chmod, fchmod, futimens
    Bookkeeping,   // our own records and journals, written or removed past the user's operation
};
inline constexpr std::size_t FaultKindCount = 13;
// The kinds a fault table fails in turn: the calls that change or read a file's contents or
// names. The others are failed only where a test plans them, since many callers treat a failing
// look-up or a folder left behind as "nothing to do" by design.
inline constexpr std::array<FaultKind, 8> TabledFaultKinds{
    FaultKind::Open,   FaultKind::Read, FaultKind::Write,  FaultKind::Fsync,
    FaultKind::Rename, FaultKind::Link, FaultKind::Unlink, FaultKind::Truncate};

// "open", "read", ... for failure messages.
const char* FaultKindName(FaultKind kind);

class FaultPlan {
  public:
    // The nth call (1-based, counted from the plan's installation) of kind fails with error.
    void FailCall(FaultKind kind, long nth, int error);
    // Calls of kind made since the plan was installed.
    long Calls(FaultKind kind) const;
    // Whether a planned failure was handed out.
    bool Fired() const;

    // For the platform's calls: counts one call of kind and answers 0, or the errno it must fail with.
    int Next(FaultKind kind);

  private:
    struct Failure {
        FaultKind kind;
        long nth;
        int error;
    };
    mutable std::mutex mutex_;
    std::array<long, FaultKindCount> calls_{};
    std::vector<Failure> failures_;
    bool fired_ = false;
};

// The plan the platform's calls consult from now on (nullptr: none). The caller keeps it alive
// until it installs another one or nullptr.
void InstallFaultPlan(FaultPlan* plan);

// 0, or the errno the current plan has for this call of kind.
int PlannedFault(FaultKind kind);

}  // namespace dorvane
