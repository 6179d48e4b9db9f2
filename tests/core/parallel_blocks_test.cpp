/*
 * Exercises `ParallelBlocks`. `Run` performs every index of a batch exactly once and rethrows a
 * job's exception, and the pool stays usable afterwards. `Start` returns before the batch is done,
 * and `Abandon` waits for running jobs and drops the rest. Batches of one or two jobs run on the
 * caller. The worker count comes from DORVANE_WORKERS when it holds 1 to 64, else from the
 * processor count clamped to 1 to 8.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/ParallelBlocks.h"

namespace dorvane {
namespace {

TEST(ParallelBlocks, RunsEveryJobOnceAndPassesTheFirstFailureOn) {
    ParallelBlocks pool(4);
    for (std::size_t count : {1u, 3u, 64u, 1000u}) {
        // Atomic counters, since jobs may run on several threads at once.
        std::vector<std::atomic<int>> runs(count);
        pool.Run(count, [&](std::size_t k) { runs[k]++; });
        for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(runs[k].load(), 1) << count << " " << k;
    }
    EXPECT_THROW(pool.Run(100,
                          [](std::size_t k) {
                              // Only job 37 fails; `Run` passes that exception on to the caller.
                              if (k == 37) throw std::runtime_error("block 37");
                          }),
                 std::runtime_error);
    // Still usable after a failed batch.
    std::atomic<int> total{0};
    pool.Run(50, [&](std::size_t) { total++; });
    EXPECT_EQ(total.load(), 50);
}

TEST(ParallelBlocks, AbandonedBatchHasNoJobRunningWhenItReturns) {
    ParallelBlocks pool(4);
    std::atomic<int> running{0};
    std::atomic<int> ran{0};
    // 1000 jobs of about 1 ms on four workers outlast the call to `Abandon` below.
    pool.Start(1000, [&](std::size_t) {
        running++;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ran++;
        running--;
    });
    // `Abandon` returns only after the running jobs finish, so `running` is back to 0.
    pool.Abandon();
    EXPECT_EQ(running.load(), 0);
    EXPECT_LT(ran.load(), 1000);
    EXPECT_FALSE(pool.Busy());
    const int afterAbandon = ran.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ran.load(), afterAbandon) << "no job of the abandoned batch starts later";
    // A fresh batch after `Abandon` runs in full.
    pool.Run(10, [&](std::size_t) { ran++; });
    EXPECT_EQ(ran.load(), afterAbandon + 10);
}

TEST(ParallelBlocks, BatchOfOneOrTwoJobsRunsOnTheCallingThread) {
    ParallelBlocks pool(4);
    for (std::size_t count : {1u, 2u}) {
        std::vector<std::thread::id> ran(count);
        pool.Run(count, [&](std::size_t k) { ran[k] = std::this_thread::get_id(); });
        for (const std::thread::id id : ran) EXPECT_EQ(id, std::this_thread::get_id()) << count;
    }
    // A larger batch reaches the workers: jobs that wait for each other cannot all run on one thread.
    std::atomic<int> arrived{0};
    std::mutex lock;
    std::set<std::thread::id> threads;
    // Each job spins until all three have arrived, for up to 5 s. Run one after another on a
    // single thread, they would only time out, and `threads` would hold one id.
    pool.Run(3, [&](std::size_t) {
        {
            std::lock_guard<std::mutex> guard(lock);
            threads.insert(std::this_thread::get_id());
        }
        arrived++;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (arrived.load() < 3 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    });
    EXPECT_EQ(arrived.load(), 3);
    EXPECT_GE(threads.size(), 2u);
}

TEST(ParallelBlocks, WorkerCountComesFromTheEnvironmentWhenItIsAValidCount) {
    // The fallback when the variable is missing or invalid.
    const unsigned processors = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    const struct {
        const char* value;
        unsigned threads;
    } cases[] = {{"3", 3},           {"1", 1},           {"64", 64},       {"0", processors},
                 {"65", processors}, {"2x", processors}, {"", processors}, {nullptr, processors}};
    // "0", "65", "2x", empty and unset all fall back to the processor count.
    for (const auto& c : cases) {
        if (c.value)
            ::setenv("DORVANE_WORKERS", c.value, 1);
        else
            ::unsetenv("DORVANE_WORKERS");
        EXPECT_EQ(ParallelBlocks::DefaultThreads(), c.threads) << (c.value ? c.value : "unset");
    }
    ::setenv("DORVANE_WORKERS", "3", 1);
    // The default constructor takes its count from `DefaultThreads`.
    EXPECT_EQ(ParallelBlocks().Threads(), 3u);
    ::unsetenv("DORVANE_WORKERS");
}

}  // namespace
}  // namespace dorvane
