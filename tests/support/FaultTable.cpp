#include "support/FaultTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>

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
        {
            const ScopedFaultPlan installed(counting);
            run.reported = table.run();
        }
        for (FaultKind kind : AllFaultKinds) counts[static_cast<std::size_t>(kind)] = counting.Calls(kind);
        EXPECT_TRUE(run.reported) << "the operation fails with no failure planned";
        table.check(run);
    }
    long steps = 0;
    for (FaultKind kind : AllFaultKinds) {
        const long calls = counts[static_cast<std::size_t>(kind)];
        steps += calls;
        for (long nth = 1; nth <= calls; ++nth) {
            for (int error : {ENOSPC, EIO, EACCES}) {
                const FaultStep step{kind, nth, error};
                FaultRun run{DescribeStep(step)};
                SCOPED_TRACE(run.row);
                table.prepare();
                FaultPlan plan;
                plan.FailCall(kind, nth, error);
                {
                    const ScopedFaultPlan installed(plan);
                    run.reported = table.run();
                }
                run.fired = plan.Fired();
                if (run.fired) {
                    EXPECT_FALSE(run.reported) << run.row << ": a failure reported as success";
                }
                table.check(run);
            }
        }
    }
    return steps;
}

}  // namespace dorvane::testing
