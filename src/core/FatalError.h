#pragma once
// The end of the program after an internal error, and the other ways the engine ends it.

#include <string>

#include "core/Ui.h"

namespace dorvane {

struct State;

// The text FatalError logs for code: "Dorvane internal error (n)" for 99901..99908, the newer
// version text for 99909, the runtime's message for any other number.
std::string ErrorLogText(long code);

// Appends the error's log line with date and time to WinDir/Dorvane.log; when there is no WinDir
// yet or the log cannot be written, the line goes to standard error instead.
void WriteErrorLog(const State& st, long code);
// The same for a text of the caller's.
void WriteErrorLogLine(const State& st, const std::string& text);

// Logs the error as WriteErrorLog does, tells the user, sets the settings file aside (not for
// 99909, a file of a newer version; see SetSettingsFileAside), keeps the closing marker for the next start's
// repair, removes the autostart entry in tray mode, and ends the process. Before WinDir is known it touches
// no file at all.
[[noreturn]] void FatalError(State& st, Ui& ui, long code);

// Unloads every window and ends the process.
[[noreturn]] void EndProgram(Ui& ui, int exitCode = 0);
// Ends the process when the program was started with files on its command line.
void ExitIfStartedWithFiles(State& st, Ui& ui);

}  // namespace dorvane
