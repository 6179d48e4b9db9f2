#pragma once
// "Now" for the whole program, from one clock that tests can set.

#include <optional>
#include <string>

namespace dorvane {

struct LocalDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

LocalDateTime Now();
// Fixes (or, with nullopt, releases) the clock for tests.
void SetClockForTests(std::optional<LocalDateTime> fixed);

std::string DateText();  // "MM-DD-YYYY"
std::string TimeText();  // 24-hour "HH:MM:SS"
// Seconds since midnight, as the runtime's Timer gives it (with fractions).
double Timer();

}  // namespace dorvane
