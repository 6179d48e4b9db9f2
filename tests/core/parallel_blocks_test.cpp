#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/ParallelBlocks.h"

namespace dorvane {
namespace {

TEST(ParallelBlocks, RunsEveryJobOnceAndPassesTheFirstFailureOn) {
    ParallelBlocks pool(4);
    for (std::size_t count : {1u, 3u, 64u, 1000u}) {
        std::vector<std::atomic<int>> runs(count);
        pool.Run(count, [&](std::size_t k) { runs[k]++; });
        for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(runs[k].load(), 1) << count << " " << k;
    }
    EXPECT_THROW(pool.Run(100,
                          [](std::size_t k) {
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
    pool.Start(1000, [&](std::size_t) {
        running++;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ran++;
        running--;
    });
    pool.Abandon();
    EXPECT_EQ(running.load(), 0);
    EXPECT_LT(ran.load(), 1000);
    EXPECT_FALSE(pool.Busy());
    const int afterAbandon = ran.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ran.load(), afterAbandon) << "no job of the abandoned batch starts later";
    pool.Run(10, [&](std::size_t) { ran++; });
    EXPECT_EQ(ran.load(), afterAbandon + 10);
}

}  // namespace
}  // namespace dorvane
