#pragma once
// The arithmetic of the time-left box a long close, open or listing shows: the share done, the
// estimate of the seconds left and its text, the rate, and the limit of one update per elapsed
// second. Pure: the window's hooks do the showing.

#include <cstdint>
#include <string>

namespace dorvane {

// The counters a storage operation prepares and its buffers advance (KB of 1000 bytes).
struct TimeLeftCounters {
    std::int64_t ProgressStartKB = 0;
    std::int64_t ProgressTotalKB = 0;
    std::int64_t ProgressDoneKB = 0;
    std::int64_t ProgressDoneBytes = 0;
};

// What lasts between two calls of one operation.
struct TimeLeftLimiter {
    std::int64_t ProgressLastShown = 0;
    int ProgressStaleCount = 0;
};

struct TimeLeftStep {
    enum class Action {
        Nothing,   // leave the box as it is
        WorkDone,  // empty the status line and hide the box
        Update,    // the estimate below is new
    } action = Action::Nothing;
    bool showBox = false;       // only once more than 35 % are done
    std::string rateText;       // " 1,000,000  bytes/sec."
    std::string timeText;       // " 07:05", " 2 hours"
    bool estimateZero = false;  // "00:00": status line, bar and box go for the rest of the work
};

// One call, elapsedSeconds after the counted work began. The total is above the start (the box
// runs only for folders of 2000 KB and more).
TimeLeftStep ComputeTimeLeft(const TimeLeftCounters& counters, std::int64_t elapsedSeconds,
                             TimeLeftLimiter& limiter);

// "MM:SS" below an hour, else whole hours, days or years, rounded halves to even.
std::string TimeLeftText(std::int64_t secondsLeft);

}  // namespace dorvane
