#include "support/FaultTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/KillPoint.h"

namespace dorvane::testing {

namespace {

const char* ErrnoName(int error) {
    switch (error) {
        case ENOSPC:
            return "ENOSPC";
        case EIO:
            return "EIO";
        case EACCES:
            return "EACCES";
        default:
            return strerror(error);
    }
}

// The calls of each kind made when the counting run passed the case's finishedAt step.
struct FinishWatch {
    const FaultPlan* plan = nullptr;
    const std::string* step = nullptr;
    bool passed = false;
    std::array<long, FaultKindCount> counts{};
};
FinishWatch watch;

void NoteFinish(const char* step) {
    if (watch.passed || *watch.step != step) return;
    watch.passed = true;
    for (FaultKind kind : TabledFaultKinds)
        watch.counts[static_cast<std::size_t>(kind)] = watch.plan->Calls(kind);
}

}  // namespace

std::string DescribeStep(const FaultStep& step) {
    return std::string(FaultKindName(step.kind)) + " #" + std::to_string(step.nth) + " " +
           ErrnoName(step.error);
}

long RunFaultTable(const FaultCase& table) {
    std::array<long, FaultKindCount> counts{};
    {
        table.prepare();
        FaultPlan counting;
        FaultRun run{"no failure"};
        watch = FinishWatch{&counting, &table.finishedAt};
        if (!table.finishedAt.empty()) SetKillPointHook(NoteFinish);
        {
            const ScopedFaultPlan installed(counting);
            run.reported = table.run();
        }
        SetKillPointHook(nullptr);
        for (FaultKind kind : TabledFaultKinds) counts[static_cast<std::size_t>(kind)] = counting.Calls(kind);
        if (!table.finishedAt.empty()) {
            EXPECT_TRUE(watch.passed) << "the operation never reached " << table.finishedAt;
        }
        EXPECT_TRUE(run.reported) << "the operation fails with no failure planned";
        table.check(run);
    }
    long steps = 0;
    for (FaultKind kind : TabledFaultKinds) {
        const long calls = counts[static_cast<std::size_t>(kind)];
        steps += calls;
        for (long nth = 1; nth <= calls; ++nth) {
            for (int error : table.errors) {
                const FaultStep step{kind, nth, error};
                FaultRun run{DescribeStep(step)};
                run.step = step;
                SCOPED_TRACE(run.row);
                table.prepare();
                FaultPlan plan;
                plan.FailCall(kind, nth, error);
                {
                    const ScopedFaultPlan installed(plan);
                    run.reported = table.run();
                }
                run.fired = plan.Fired();
                run.afterFinish = watch.passed && nth > watch.counts[static_cast<std::size_t>(kind)];
                const bool allowed = table.successAllowedWhen && table.successAllowedWhen(step);
                if (run.fired && !run.afterFinish && !allowed) {
                    EXPECT_FALSE(run.reported) << run.row << ": a failure reported as success";
                }
                table.check(run);
            }
        }
    }
    return steps;
}

}  // namespace dorvane::testing
