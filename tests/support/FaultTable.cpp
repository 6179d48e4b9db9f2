/*
 * Runs an operation once with a plan that fails nothing, to count its calls of each kind, then
 * once for each counted call of each listed kind and each error number, with a fresh plan failing
 * just that call. The file-scope watch links the two: during the counting run a kill-point hook
 * snapshots the call counts when the finishedAt step is first passed, and each row compares its
 * failing call with that snapshot. Every run is prepared first and checked after its plan is
 * uninstalled.
 */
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
    // Only the first pass of the finishedAt step counts; the snapshot holds the calls made up to
    // that kill point.
    if (watch.passed || *watch.step != step) return;
    watch.passed = true;
    for (std::size_t kind = 0; kind < FaultKindCount; ++kind)
        watch.counts[kind] = watch.plan->Calls(static_cast<FaultKind>(kind));
}

}  // namespace

std::string DescribeStep(const FaultStep& step) {
    return std::string(FaultKindName(step.kind)) + " #" + std::to_string(step.nth) + " " +
           ErrnoName(step.error);
}

namespace {

// Every call of kind the counting run made, failed in turn with each error.
long RunRowsOf(const FaultCase& table, FaultKind kind, long calls, const std::vector<int>& errors,
               const std::function<bool(const FaultStep&)>& successAllowedWhen) {
    for (long nth = 1; nth <= calls; ++nth) {
        for (int error : errors) {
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
            // If the counting run passed finishedAt after 5 write calls, rows failing write #6 or
            // later count as afterFinish; with no finishedAt, passed stays false and no row does.
            run.afterFinish = watch.passed && nth > watch.counts[static_cast<std::size_t>(kind)];
            const bool allowed = successAllowedWhen && successAllowedWhen(step);
            // A row whose planned failure was never handed out is not held to report failure.
            if (run.fired && !run.afterFinish && !allowed) {
                EXPECT_FALSE(run.reported) << run.row << ": a failure reported as success";
            }
            table.check(run);
        }
    }
    return calls;
}

}  // namespace

long RunFaultTable(const FaultCase& table) {
    std::array<long, FaultKindCount> counts{};
    {
        table.prepare();
        FaultPlan counting;
        FaultRun run{"no failure"};
        // Reset for each table, so that a previous table's flag and counts do not carry over.
        watch = FinishWatch{&counting, &table.finishedAt};
        if (!table.finishedAt.empty()) SetKillPointHook(NoteFinish);
        {
            const ScopedFaultPlan installed(counting);
            run.reported = table.run();
        }
        // Cleared before the rows, so that their kill points leave the snapshot as the counting
        // run left it.
        SetKillPointHook(nullptr);
        for (std::size_t kind = 0; kind < FaultKindCount; ++kind)
            counts[kind] = counting.Calls(static_cast<FaultKind>(kind));
        if (!table.finishedAt.empty()) {
            EXPECT_TRUE(watch.passed) << "the operation never reached " << table.finishedAt;
        }
        EXPECT_TRUE(run.reported) << "the operation fails with no failure planned";
        table.check(run);
    }
    // Adds calls, not rows: 4 write calls with three error numbers make 12 rows and add 4; a kind
    // the counting run never called adds no rows.
    long steps = 0;
    for (FaultKind kind : TabledFaultKinds)
        steps += RunRowsOf(table, kind, counts[static_cast<std::size_t>(kind)], table.errors,
                           table.successAllowedWhen);
    for (const NewerKindRows& newer : table.newerKinds)
        steps += RunRowsOf(table, newer.kind, counts[static_cast<std::size_t>(newer.kind)], newer.errors,
                           newer.successAllowedWhen);
    return steps;
}

}  // namespace dorvane::testing
