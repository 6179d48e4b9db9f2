#pragma once
// The Private Folder activity logs: one text file per folder in the data directory.

#include <string>

#include "core/Ui.h"

namespace dorvane {

struct State;

// The tail every log line ends with: four blanks, "Date: ", the date, "  -  ", "Time: ", the time.
std::string LogDateTail();
// message padded with blanks to 33 characters, then the date tail (no line end). A message of
// more than 33 characters keeps its first 33.
std::string LogLine(const std::string& message);

// Appends one log line (CR LF ended) to WinDir/logName.log when LogFileOn is set; a failure to
// write ends in FatalError.
void WriteLogLine(State& st, Ui& ui, const std::string& message, const std::string& logName);

// The failed-attempt texts, codes 1 to 10; "" for any other code.
std::string AttemptText(int code);
// When LogFileOn is set, writes the attempt text of code to every folder log "(????????).log"
// found in the data directory. Only regular files named exactly like a folder log count.
void LogAttempt(State& st, Ui& ui, int code);

}  // namespace dorvane
