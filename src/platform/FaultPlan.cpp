/*
 * Keeps one process-wide fault plan that file operations consult before each call. PlannedFault
 * counts the call of its kind on the installed plan and returns the errno to fail it with, or 0. A
 * plan holds a counter per kind and a list of kind, nth call and error entries. One mutex guards
 * them, so calls from several threads count in one sequence. A plan's failures fire only while
 * InstallFaultPlan has it installed.
 */
#include "platform/FaultPlan.h"

#include <atomic>

namespace dorvane {

namespace {

std::atomic<FaultPlan*> installed{nullptr};

std::size_t IndexOf(FaultKind kind) {
    return static_cast<std::size_t>(kind);
}

}  // namespace

const char* FaultKindName(FaultKind kind) {
    switch (kind) {
        case FaultKind::Open:
            return "open";
        case FaultKind::Read:
            return "read";
        case FaultKind::Write:
            return "write";
        case FaultKind::Fsync:
            return "fsync";
        case FaultKind::Rename:
            return "rename";
        case FaultKind::Link:
            return "link";
        case FaultKind::Unlink:
            return "unlink";
        case FaultKind::Truncate:
            return "truncate";
        case FaultKind::Status:
            return "status";
        case FaultKind::MakeFolder:
            return "mkdir";
        case FaultKind::RemoveFolder:
            return "rmdir";
        case FaultKind::Permissions:
            return "chmod";
        case FaultKind::Bookkeeping:
            return "bookkeeping";
    }
    return "?";
}

void FaultPlan::FailCall(FaultKind kind, long nth, int error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    failures_.push_back({kind, nth, error});
}

long FaultPlan::Calls(FaultKind kind) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return calls_[IndexOf(kind)];
}

bool FaultPlan::Fired() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return fired_;
}

int FaultPlan::Next(FaultKind kind) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Counting starts at 1, so nth 1 fails the first call of a kind; the first matching entry in
    // list order gives the error.
    const long call = ++calls_[IndexOf(kind)];
    for (const Failure& failure : failures_) {
        if (failure.kind == kind && failure.nth == call) {
            fired_ = true;
            return failure.error;
        }
    }
    return 0;
}

void InstallFaultPlan(FaultPlan* plan) {
    // Release here pairs with the acquire in PlannedFault, so a thread that sees the plan also
    // sees its failures.
    installed.store(plan, std::memory_order_release);
}

int PlannedFault(FaultKind kind) {
    FaultPlan* plan = installed.load(std::memory_order_acquire);
    // With no plan installed every call proceeds and nothing is counted.
    return plan ? plan->Next(kind) : 0;
}

}  // namespace dorvane
