#include <gtest/gtest.h>

#include <time.h>

#include "platform/Clock.h"

namespace dorvane {
namespace {

class ClockTest : public ::testing::Test {
  protected:
    void TearDown() override { SetClockForTests(std::nullopt); }
};

TEST_F(ClockTest, FixedClockGivesPaddedTexts) {
    struct Case {
        LocalDateTime at;
        const char* date;
        const char* time;
        double timer;
    };
    const Case cases[] = {
        {{2004, 3, 7, 9, 5, 1}, "03-07-2004", "09:05:01", 32701},
        {{1999, 12, 31, 23, 59, 59}, "12-31-1999", "23:59:59", 86399},
        {{2024, 1, 1, 0, 0, 0}, "01-01-2024", "00:00:00", 0},
    };
    for (const Case& c : cases) {
        SetClockForTests(c.at);
        EXPECT_EQ(DateText(), c.date);
        EXPECT_EQ(TimeText(), c.time);
        EXPECT_EQ(Timer(), c.timer);
        EXPECT_EQ(Now().year, c.at.year);
        EXPECT_EQ(Now().second, c.at.second);
    }
}

time_t RealTimeSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

// Local seconds since midnight of a system time.
double SecondsOfDay(time_t t) {
    tm fields{};
    localtime_r(&t, &fields);
    return fields.tm_hour * 3600.0 + fields.tm_min * 60.0 + fields.tm_sec;
}

TEST_F(ClockTest, ReleasedClockFollowsLocalTime) {
    SetClockForTests(LocalDateTime{1990, 1, 1, 0, 0, 0});
    SetClockForTests(std::nullopt);

    // The clock the program reads: time() may give the second before it for a few milliseconds.
    const time_t before = RealTimeSeconds();
    const LocalDateTime now = Now();
    const double timer = Timer();
    const time_t after = RealTimeSeconds();

    bool matched = false;
    for (time_t t = before; t <= after; ++t) {
        tm fields{};
        localtime_r(&t, &fields);
        if (now.year == fields.tm_year + 1900 && now.month == fields.tm_mon + 1 &&
            now.day == fields.tm_mday && now.hour == fields.tm_hour && now.minute == fields.tm_min &&
            now.second == fields.tm_sec) {
            matched = true;
        }
    }
    EXPECT_TRUE(matched);
    // Within the seconds the two readings of the system clock took, however long that was; a day
    // that ended in between wraps the window.
    const double first = SecondsOfDay(before);
    const double last = SecondsOfDay(after) + 1;
    const bool inWindow = first < last ? timer >= first && timer < last : timer >= first || timer < last;
    EXPECT_TRUE(inWindow) << timer << " not in [" << first << ", " << last << ")";
}

}  // namespace
}  // namespace dorvane
