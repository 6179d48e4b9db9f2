#pragma once
// Small text helpers shared by every feature: the runtime's Trim and case changes, random names,
// and the display forms of folder names, counts and months.

#include <string>
#include <string_view>

#include "platform/Runtime.h"

namespace dorvane {

struct State;

// Removes leading and trailing blanks (code 32) only, as the runtime's Trim does.
std::string Trim(std::string_view text);
// The same as a view into text, for secrets that must not be copied on the way.
std::string_view TrimView(std::string_view text);
// Case changes of the ASCII letters only. Names on Linux are bytes (mostly UTF-8), and changing
// other bytes one by one would break multi-byte characters.
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);
// The text in lower case but for its first character, upper case (a folder name as a caption shows it).
std::string Capitalised(std::string_view text);

// length characters from 0-9, A-Z and a-z, drawn from the runtime generator as it stands.
std::string DrawAlnum(RuntimeRandom& random, int length);
// Resets the runtime generator, seeds it with seed plus the minutes and seconds of the clock (from
// the timer when seed is 0), then draws length letters and digits. The same non-zero seed within
// the same second gives the same text. A length below 1 gives "".
std::string RandomAlnum(State& st, int length, int seed);

// Whether ext occurs anywhere in the list of system extensions (case-sensitive; "" counts as
// found, and so does a piece that spans two entries).
bool IsSystemExtension(std::string_view ext);

// Lower-cases name in place with its first character in upper case; returns "<" name ">", or
// "THE" when the name is longer than 21 characters.
std::string FormatFolderName(std::string& name);
// "" for 1, "s" for any other count.
std::string PluralS(long n);
// Trims digits in place and returns them with "," before every group of three from the right.
std::string FormatThousands(std::string& digits);
// "January" to "December" for 1 to 12, "" otherwise.
std::string MonthName(int month);

}  // namespace dorvane
