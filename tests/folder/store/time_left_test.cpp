/*
 * Checks the time-left estimate of a progress box: TimeLeftText turns seconds into a display text,
 * and ComputeTimeLeft takes the KB and byte counters, the elapsed seconds and a TimeLeftLimiter
 * that it updates, and answers whether to do nothing, update the texts or report the work done.
 * The limiter lets one update through per second, and after twenty calls with a clock behind the
 * last shown second it lets one through anyway.
 */
#include <gtest/gtest.h>

#include "folder/store/TimeLeft.h"

namespace dorvane {
namespace {

// Start at 0 and a total of 10000 KB by default, so doneKB / 100 is the percentage done.
TimeLeftCounters Counters(std::int64_t doneKB, std::int64_t totalKB = 10000, std::int64_t doneBytes = 0) {
    TimeLeftCounters c;
    c.ProgressStartKB = 0;
    c.ProgressTotalKB = totalKB;
    c.ProgressDoneKB = doneKB;
    c.ProgressDoneBytes = doneBytes;
    return c;
}

// Under an hour as mm:ss, then hours, days up to 364, then years, rounding halves to even: 90
// minutes are 1.5 hours and give 2, 150 minutes are 2.5 and give 2, and 36 and 60 hours both give
// 2 days.
TEST(TimeLeft, TextRoundsHalvesToEvenAtEachUnit) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},
        {5, "00:05"},
        {7 * 60 + 5, "07:05"},
        {59 * 60 + 59, "59:59"},
        {60 * 60, "1 hour"},
        {89 * 60, "1 hour"},
        {90 * 60, "2 hours"},
        {150 * 60, "2 hours"},
        {23 * 3600, "23 hours"},
        {36 * 3600, "2 days"},
        {60 * 3600, "2 days"},
        {364 * 86400, "364 days"},
        {500 * 86400, "1 year"},
        {365 * 86400, "1 year"},
        {(365 * 3 + 182) * 86400LL, "3 years"},
        {(365 * 3 + 183) * 86400LL, "4 years"},
        // 1410 minutes are 23.5 hours: 24, so a day.
        {1410 * 60, "1 day"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeLeftText(c.seconds), c.text) << c.seconds;
}

TEST(TimeLeft, EstimateAndRateOnceMoreThanAThirdIsDone) {
    TimeLeftLimiter limiter;
    // 36 % after 3 seconds: Int(64 * 3 / 36) = 5 seconds.
    TimeLeftStep step = ComputeTimeLeft(Counters(3600, 10000, 1000000), 3, limiter);
    EXPECT_EQ(step.action, TimeLeftStep::Action::Update);
    EXPECT_TRUE(step.showBox);
    EXPECT_EQ(step.timeText, " 00:05");
    // 1,000,000 bytes over 3 seconds, with commas between the thousands after a leading blank.
    EXPECT_EQ(step.rateText, " 333,333  bytes/sec.");
    // The limiter remembers the second of this update.
    EXPECT_EQ(limiter.ProgressLastShown, 3);

    // 50 % after 60 seconds: a minute left; a million bytes a second.
    limiter = {};
    step = ComputeTimeLeft(Counters(5000, 10000, 60000000), 60, limiter);
    EXPECT_EQ(step.timeText, " 01:00");
    EXPECT_EQ(step.rateText, " 1,000,000  bytes/sec.");

    // 35 % computes but does not show the box.
    limiter = {};
    step = ComputeTimeLeft(Counters(3500), 10, limiter);
    EXPECT_EQ(step.action, TimeLeftStep::Action::Update);
    // 36 % shows the box; 35 % only updates the texts.
    EXPECT_FALSE(step.showBox);
    EXPECT_EQ(limiter.ProgressLastShown, 10);
}

TEST(TimeLeft, SilentEarlyAndAtNothingDoneClearedWhenDone) {
    TimeLeftLimiter limiter;
    // Two seconds in is too early even at half done.
    EXPECT_EQ(ComputeTimeLeft(Counters(5000), 2, limiter).action, TimeLeftStep::Action::Nothing);
    EXPECT_EQ(ComputeTimeLeft(Counters(0), 30, limiter).action, TimeLeftStep::Action::Nothing);
    // All 10000 KB done gives WorkDone, even after one second.
    EXPECT_EQ(ComputeTimeLeft(Counters(10000), 1, limiter).action, TimeLeftStep::Action::WorkDone);
    // With the same limiter, 99.99 % done at 40 seconds gives an update.
    EXPECT_EQ(ComputeTimeLeft(Counters(9999), 40, limiter).action, TimeLeftStep::Action::Update);
    // The last buffer's KB may leave the total short: the estimate reaching zero closes the box.
    limiter = {};
    const TimeLeftStep nearly = ComputeTimeLeft(Counters(9999), 40, limiter);
    // About 0.004 seconds are left (40 × 1 / 9999), shown as 00:00 and flagged.
    EXPECT_EQ(nearly.timeText, " 00:00");
    EXPECT_TRUE(nearly.estimateZero);
}

TEST(TimeLeft, OneUpdatePerSecondAndABackwardClockAfterTwentyCalls) {
    TimeLeftLimiter limiter;
    EXPECT_EQ(ComputeTimeLeft(Counters(4000), 10, limiter).action, TimeLeftStep::Action::Update);
    // Second 10 was already shown, so a call in the same second does nothing.
    EXPECT_EQ(ComputeTimeLeft(Counters(4100), 10, limiter).action, TimeLeftStep::Action::Nothing);
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(ComputeTimeLeft(Counters(4200), 5, limiter).action, TimeLeftStep::Action::Nothing) << i;
    EXPECT_EQ(limiter.ProgressStaleCount, 20);
    // The twenty-first call behind the clock goes through, resets the count and takes 5 as the
    // last shown second.
    EXPECT_EQ(ComputeTimeLeft(Counters(4200), 5, limiter).action, TimeLeftStep::Action::Update);
    EXPECT_EQ(limiter.ProgressStaleCount, 0);
    EXPECT_EQ(limiter.ProgressLastShown, 5);
}

TEST(TimeLeft, CountersBeyondThirtyTwoBits) {
    // 30,000,000 KB (30 GB): the done count times 100 no longer fits 32 bits.
    TimeLeftLimiter limiter;
    TimeLeftCounters c = Counters(15000000, 30000000, 15000000000LL);
    c.ProgressStartKB = 1;
    // Half of 30,000,000 KB after 600 seconds leaves 600 more, and 15,000,000,000 bytes over 600
    // seconds are 25,000,000 a second.
    const TimeLeftStep step = ComputeTimeLeft(c, 600, limiter);
    EXPECT_TRUE(step.showBox);
    EXPECT_EQ(step.timeText, " 10:00");
    EXPECT_EQ(step.rateText, " 25,000,000  bytes/sec.");
}

}  // namespace
}  // namespace dorvane
