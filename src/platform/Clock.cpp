/*
 * Supplies the local date and time from the realtime clock, or from a fixed value a test set. Read
 * takes the single reading that Now, DateText, TimeText and Timer each format. The fixed value is
 * shared state guarded by clockMutex.
 */
#include "platform/Clock.h"

#include <time.h>

#include <mutex>

namespace dorvane {

namespace {

std::mutex clockMutex;
std::optional<LocalDateTime> fixedClock;

struct Reading {
    LocalDateTime local;
    long nanoseconds = 0;
};

// One reading of the clock, so the date, time and fractions all come from the same instant.
Reading Read() {
    {
        std::lock_guard<std::mutex> lock(clockMutex);
        // The lock covers only the fixed value and is released before the clock is read; a fixed
        // reading has zero nanoseconds.
        if (fixedClock) return {*fixedClock, 0};
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm fields{};
    localtime_r(&now.tv_sec, &fields);
    Reading reading;
    // tm counts years from 1900 and months from 0.
    reading.local = {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                     fields.tm_hour,        fields.tm_min,     fields.tm_sec};
    reading.nanoseconds = now.tv_nsec;
    return reading;
}

void AppendPadded(std::string& text, int value, int width) {
    std::string digits = std::to_string(value);
    // Pads with zeros but never cuts: 7 at width 2 gives 07, and year 12345 keeps five digits.
    if (static_cast<int>(digits.size()) < width) text.append(width - digits.size(), '0');
    text += digits;
}

}  // namespace

LocalDateTime Now() {
    return Read().local;
}

void SetClockForTests(std::optional<LocalDateTime> fixed) {
    std::lock_guard<std::mutex> lock(clockMutex);
    fixedClock = fixed;
}

std::string DateText() {
    const LocalDateTime now = Now();
    std::string text;
    AppendPadded(text, now.month, 2);
    text += '-';
    AppendPadded(text, now.day, 2);
    text += '-';
    AppendPadded(text, now.year, 4);
    return text;
}

std::string TimeText() {
    const LocalDateTime now = Now();
    std::string text;
    AppendPadded(text, now.hour, 2);
    text += ':';
    AppendPadded(text, now.minute, 2);
    text += ':';
    AppendPadded(text, now.second, 2);
    return text;
}

double Timer() {
    const Reading reading = Read();
    // Example: 01:02:03 with 500,000,000 ns gives 3723.5.
    return reading.local.hour * 3600.0 + reading.local.minute * 60.0 + reading.local.second +
           reading.nanoseconds / 1e9;
}

}  // namespace dorvane
