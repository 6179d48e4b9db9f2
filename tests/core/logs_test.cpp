/*
 * Checks the log helpers through the CoreTest fixture's state `st`, `ui` and file helpers.
 * `LogLine` pads or cuts a message to 33 characters and appends a fixed date and time tail.
 * `WriteLogLine` appends CRLF-ended lines to a folder's log in the windows directory, but only
 * while `LogFileOn` is set. A failed write ends the program and leaves an unpadded error line in
 * Dorvane.log. `LogAttempt` appends an attempt's text to every regular file named like a folder
 * log.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/Logs.h"
#include "core/StateParts.h"
#include "core/state/Settings.h"
#include "platform/RuntimeError.h"

namespace dorvane {
namespace {

using LogsTest = testing::CoreTest;

// What `LogLine` puts after the 33-character message field. It is constant, so every call in these
// tests sees the same date and time.
constexpr const char* Tail = "    Date: 03-07-2005  -  Time: 14:05:09";

TEST_F(LogsTest, LogLinePadsTheMessageTo33Characters) {
    // "CLOSING FOLDER" has 14 characters, so 19 blanks bring it to 33.
    EXPECT_EQ(LogLine("CLOSING FOLDER"), "CLOSING FOLDER" + std::string(19, ' ') + Tail);
    EXPECT_EQ(LogLine("ATTEMPT RECOVERING AN OLD SESSION"),
              std::string("ATTEMPT RECOVERING AN OLD SESSION") + Tail);
    // An empty message still fills the whole field with 33 blanks.
    EXPECT_EQ(LogLine(""), std::string(33, ' ') + Tail);
    // One character too many is cut rather than widening the field.
    EXPECT_EQ(LogLine(std::string(34, 'X')), std::string(33, 'X') + Tail);
}

TEST_F(LogsTest, WriteLogLineCutsAnOverLongMessageInsteadOfEndingTheProgram) {
    SettingsOf(st).LogFileOn = true;
    // This message has 45 characters, so only its first 33 reach the log.
    const std::string message = "RESTORED WHAT AN INTERRUPTED MOVE LEFT BEHIND";
    WriteLogLine(st, ui, message, "(abcdefgh)");
    EXPECT_EQ(Read(InWinDir("(abcdefgh).log")), message.substr(0, 33) + Tail + "\r\n");
    // No Dorvane.log means the long message took no error path.
    EXPECT_FALSE(PathExists(InWinDir("Dorvane.log")));
}

TEST_F(LogsTest, WriteLogLineAppendsCrLfLinesOnlyWhenLoggingIsOn) {
    const std::string log = InWinDir("(abcdefgh).log");
    // Logging is off, so no log file is created at all.
    WriteLogLine(st, ui, "NEW FOLDER", "(abcdefgh)");
    EXPECT_FALSE(PathExists(log));

    SettingsOf(st).LogFileOn = true;
    WriteLogLine(st, ui, "NEW FOLDER", "(abcdefgh)");
    WriteLogLine(st, ui, "CLOSING FOLDER", "(abcdefgh)");
    // "NEW FOLDER" has 10 characters, so it gets 23 blanks; the second line is appended after the
    // first, not written over it.
    EXPECT_EQ(Read(log), "NEW FOLDER" + std::string(23, ' ') + Tail + "\r\n" + "CLOSING FOLDER" +
                             std::string(19, ' ') + Tail + "\r\n");
}

TEST_F(LogsTest, WriteLogLineFailureIsFatal) {
    SettingsOf(st).LogFileOn = true;
    // A directory standing where the log file goes makes the write fail.
    Folder("home/(abcdefgh).log");  // a directory where the log should be
    // Ending the program shows up here as testing::ProcessEnded being thrown.
    EXPECT_THROW(WriteLogLine(st, ui, "NEW FOLDER", "(abcdefgh)"), testing::ProcessEnded);
    // The error line is not padded to 33 characters, unlike a `LogLine` result.
    EXPECT_EQ(Read(InWinDir("Dorvane.log")), std::string("Path/File access error") + Tail + "\r\n");
}

TEST_F(LogsTest, LogAttemptWritesToEveryFolderLogAndNothingElse) {
    const std::string untouched = "old line\r\n";
    const char* logs[] = {"(abcdefgh).log", "(12345678).log"};
    // These miss the log name pattern: the bracketed part is too short, there is an extra or other
    // extension, or there are no brackets.
    const char* others[] = {"(abc).log", "(abcdefgh).log.bak", "(abcdefgh).txt", "abcdefghij.log"};
    for (const char* name : logs) Write(InWinDir(name), untouched);
    for (const char* name : others) Write(InWinDir(name), untouched);
    // A directory with a log-like name must be skipped, not written to.
    Folder("home/(dddddddd).log");  // named like a log, but a directory

    LogAttempt(st, ui, Attempt::OpeningFolder);  // logging off
    for (const char* name : logs) EXPECT_EQ(Read(InWinDir(name)), untouched) << name;

    SettingsOf(st).LogFileOn = true;
    LogAttempt(st, ui, Attempt::RecoveringOldSession);
    // Attempt 11 has empty text (see AttemptTexts), so it adds no line.
    LogAttempt(st, ui, static_cast<Attempt>(11));  // no such attempt
    for (const char* name : logs)
        EXPECT_EQ(Read(InWinDir(name)), untouched + "ATTEMPT RECOVERING AN OLD SESSION" + Tail + "\r\n")
            << name;
    for (const char* name : others) EXPECT_EQ(Read(InWinDir(name)), untouched) << name;
    EXPECT_TRUE(IsDirectory(InWinDir("(dddddddd).log")));
    // The busy indication raised while writing is lowered again by the time `LogAttempt` returns.
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST(Logs, AttemptTexts) {
    EXPECT_EQ(AttemptText(Attempt::ListingFolder), "ATTEMPT LISTING FOLDER");
    EXPECT_EQ(AttemptText(Attempt::OpeningPasswordManager), "ATTEMPT OPENING PASSWORD MANAGER");
    EXPECT_EQ(AttemptText(Attempt::ChangingMemoPassword), "ATTEMPT CHANGING MEMO PASSWORD");
    // Values outside the named attempts give empty text.
    EXPECT_EQ(AttemptText(static_cast<Attempt>(0)), "");
    EXPECT_EQ(AttemptText(static_cast<Attempt>(11)), "");
}

}  // namespace
}  // namespace dorvane
