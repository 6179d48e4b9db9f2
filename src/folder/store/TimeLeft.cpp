/*
 * Turns the progress counters and the elapsed seconds into one step for the time-left box. The
 * share done decides between nothing, work done and an update. The limiter allows one update per
 * elapsed second. An update carries the time-left text, and past 35 % also the rate. TimeLeftText
 * rounds longer estimates to hours, days or years.
 */
#include "folder/store/TimeLeft.h"

#include <cmath>
#include <utility>

#include "core/Text.h"

namespace dorvane {

namespace {

// num / den to the nearest whole number, halves to the even one (num, den > 0).
std::int64_t RoundHalfEven(std::int64_t num, std::int64_t den) {
    // Example: 90/60 gives q 1 and twice 60, equal to den with q odd, so 2. Likewise 150/60 gives
    // q 2, which is even, so it stays 2.
    const std::int64_t q = num / den;
    const std::int64_t twice = 2 * (num % den);
    if (twice > den || (twice == den && q % 2 != 0)) return q + 1;
    return q;
}

std::string TwoDigits(std::int64_t n) {
    std::string text = std::to_string(n);
    return text.size() < 2 ? "0" + text : text;
}

std::string Counted(std::int64_t n, const char* unit) {
    return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

}  // namespace

std::string TimeLeftText(std::int64_t secondsLeft) {
    // Example: 425 seconds gives m 7 and q 5, hence "07:05".
    const std::int64_t m = secondsLeft / 60;
    const std::int64_t q = secondsLeft - 60 * m;
    if (m < 60) return TwoDigits(m) + ":" + TwoDigits(q);
    // Hours come from whole minutes, not seconds. Example: 5430 s gives 90 minutes, and half of an
    // odd 1 rounds up to "2 hours".
    const std::int64_t h = RoundHalfEven(m, 60);
    if (h <= 23) return Counted(h, "hour");
    // Days come from the already rounded hours; h is at least 24 here, so d is at least 1.
    const std::int64_t d = RoundHalfEven(h, 24);
    if (d <= 364) return Counted(d, "day");
    return Counted(RoundHalfEven(d, 365), "year");
}

TimeLeftStep ComputeTimeLeft(const TimeLeftCounters& counters, std::int64_t elapsedSeconds,
                             TimeLeftLimiter& limiter) {
    TimeLeftStep step;
    const std::int64_t span = counters.ProgressTotalKB - counters.ProgressStartKB;
    if (span <= 0) return step;
    // Single precision as the display always had, over 64-bit counts.
    const float p =
        static_cast<float>(static_cast<double>((counters.ProgressDoneKB - counters.ProgressStartKB) * 100) /
                           static_cast<double>(span));
    const float r = 100.0f - p;
    const std::int64_t k = static_cast<std::int64_t>(std::floor(p));
    // p can pass 100 when the done count overtakes the total; any share of 100 % or more ends the
    // work.
    if (k > 99) {
        step.action = TimeLeftStep::Action::WorkDone;
        return step;
    }
    // Gives no estimate in the first three seconds, or before any share is done, since p is the
    // divisor below.
    if (elapsedSeconds < 3 || p == 0.0f) return step;

    // A share done this small cannot give an estimate worth more than years anyway.
    const float estimate = std::floor(r * static_cast<float>(elapsedSeconds) / p);
    // The float estimate is capped before conversion so it stays within the range of int64.
    constexpr float longest = 1e15f;
    const std::int64_t s =
        estimate > longest ? static_cast<std::int64_t>(longest) : static_cast<std::int64_t>(estimate);

    // A second call within the same elapsed second changes nothing, and it resets the stale count.
    if (elapsedSeconds == limiter.ProgressLastShown) {
        limiter.ProgressStaleCount = 0;
        return step;
    }
    // An elapsed time earlier than the one last shown is ignored up to 20 times in a row. The 21st
    // call updates.
    if (elapsedSeconds < limiter.ProgressLastShown && ++limiter.ProgressStaleCount <= 20) return step;

    step.action = TimeLeftStep::Action::Update;
    std::string timeText = " ";
    timeText += TimeLeftText(s);
    step.timeText = std::move(timeText);
    if (k > 35) {
        step.showBox = true;
        // elapsedSeconds is at least 3 here, so the division is defined.
        std::string digits = std::to_string(counters.ProgressDoneBytes / elapsedSeconds);
        std::string rateText = " ";
        rateText += FormatThousands(digits);
        rateText += "  bytes/sec.";
        step.rateText = std::move(rateText);
    }
    limiter.ProgressStaleCount = 0;
    limiter.ProgressLastShown = elapsedSeconds;
    // True exactly when the estimate floors to zero seconds.
    step.estimateZero = step.timeText == " 00:00";
    return step;
}

}  // namespace dorvane
