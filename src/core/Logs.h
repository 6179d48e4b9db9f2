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

// What a password that opens nothing was typed for. The numbers are the order of the texts.
enum class Attempt {
    ListingFolder = 1,
    OpeningFolder,
    MakingBackup,
    RestoringBackup,
    ManagingLogFile,
    RecoveringOldSession,
    DeletingFolder,
    OpeningPasswordManager,
    OpeningPasswordMemo,
    ChangingMemoPassword,
};

// The failed-attempt text of each attempt; "" for any other value.
std::string AttemptText(Attempt attempt);
// When LogFileOn is set, writes the attempt's text to every folder log "(????????).log" found in
// the data directory. Only regular files named exactly like a folder log count.
void LogAttempt(State& st, Ui& ui, Attempt attempt);

}  // namespace dorvane
