/*
 * Tests FatalError, which ends the program by throwing testing::ProcessEnded after doing its
 * cleanup. It appends the error's text and the fixed clock's date to Dorvane.log and shows one
 * message with an Ok button. For most codes it also moves Dorvane.ini aside under the first free
 * name and records where it went. Other tests check that it leaves the closing marker, removes the
 * autostart entry in tray mode, and touches no file while the data folder is unknown;
 * ExitIfStartedWithFiles is covered as well.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CoreFixture.h"
#include "core/FatalError.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/Look.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "platform/Desktop.h"
#include "platform/RuntimeError.h"
#include "support/ScopedEnv.h"

namespace dorvane {
namespace {

using FatalErrorTest = testing::CoreTest;

// FixedNow of 2005-03-07 14:05:09 is written month first as 03-07-2005, followed by the time
// 14:05:09 and a CRLF.
constexpr const char* Tail = "    Date: 03-07-2005  -  Time: 14:05:09\r\n";
constexpr const char* GeneralMessage = "\nDorvane ERROR !\n\nCheck Dorvane.log file for details.";

TEST_F(FatalErrorTest, LogsTellsSetsTheSettingsAsideAndEnds) {
    const struct {
        long code;
        std::string logged;
        std::string message;
        std::string settingsAside;  // where the settings file went; "" where it stays
    } cases[] = {
        {99902, "Dorvane internal error (2)", GeneralMessage, "Dorvane.ini.bad"},
        {99901, "Dorvane internal error (1)", GeneralMessage, "Dorvane.ini.bad1"},
        {99908, "Dorvane internal error (8)", GeneralMessage, "Dorvane.ini.bad2"},
        {ErrFileNotFound, "File not found", GeneralMessage, "Dorvane.ini.bad3"},
        {ErrNewerFileVersion, "Dorvane isn't able to manage a file. Download the last Dorvane version !",
         "\n\nDorvane ISN'T ABLE TO MANAGE A FILE.\n\nDOWNLOAD THE LAST Dorvane VERSION !", ""},
    };
    // All cases share one home, so each aside file stays and the next case finds the next free
    // name: .bad, then .bad1, .bad2 and .bad3.
    std::vector<std::string> asides;
    for (const auto& c : cases) {
        testing::ScriptedUi caseUi;
        // The settings file holds its case's code, so the aside file's content shows which case
        // moved it.
        Write(InWinDir("Dorvane.ini"), "settings " + std::to_string(c.code));
        Write(InWinDir("Dorvane.tmp"), "(abcdefgh)");
        Write(InWinDir("Dorvane.log"), "earlier\r\n");
        LookOf(st).BackgroundColor = Rgb(1, 2, 3);

        try {
            // FatalError is expected to end by throwing testing::ProcessEnded with a non-zero exit
            // code; returning normally is a failure.
            FatalError(st, caseUi, c.code);
            ADD_FAILURE() << "FatalError returned";
        } catch (const testing::ProcessEnded& end) {
            EXPECT_NE(end.exitCode, 0);
        }
        EXPECT_EQ(Read(InWinDir("Dorvane.log")), "earlier\r\n" + c.logged + Tail) << c.code;
        EXPECT_EQ(caseUi.messages, (std::vector<std::string>{c.message})) << c.code;
        EXPECT_EQ(caseUi.messageButtons, (std::vector<MessageButtonSet>{MessageButtonSet::Ok}));
        EXPECT_EQ(PathExists(InWinDir("Dorvane.ini")), c.settingsAside.empty()) << c.code;
        // The marker of a close under way is left for the next start's repair.
        EXPECT_EQ(Read(InWinDir("Dorvane.tmp")), "(abcdefgh)") << c.code;
        if (!c.settingsAside.empty()) {
            // Whole, under the first free name: no earlier one is replaced.
            EXPECT_EQ(Read(InWinDir(c.settingsAside)), "settings " + std::to_string(c.code));
            // Dorvane.ini.aside holds the full path of the file that was just set aside.
            EXPECT_EQ(Read(InWinDir("Dorvane.ini.aside")), InWinDir(c.settingsAside));
            asides.push_back(c.settingsAside);
            // Setting the settings aside also replaces the background color set before the call
            // with the value expected here.
            EXPECT_EQ(LookOf(st).BackgroundColor, Rgb(167, 187, 184));
        }
        // Outside tray mode no pause is taken; compare the single 500 sleep in tray mode.
        EXPECT_TRUE(caseUi.sleeps.empty());
        // The expected listing, kept sorted, holds the asides so far, Dorvane.ini only when it
        // stayed in place, and four names present in every case.
        std::vector<std::string> left = asides;
        if (c.settingsAside.empty()) left.push_back("Dorvane.ini");
        for (const char* name : {"Dorvane.ini.aside", "Dorvane.log", "Dorvane.tmp", "tmp"})
            left.push_back(name);
        std::sort(left.begin(), left.end());
        EXPECT_EQ(NamesIn(PathsOf(st).WinDir), left) << c.code;
    }
}

TEST_F(FatalErrorTest, InTrayModeLeavesNoAutostartEntry) {
    // XDG_CONFIG_HOME points inside the home, so the autostart entry is written to and removed
    // from there only.
    testing::ScopedEnv config("XDG_CONFIG_HOME", home.Path("config"));
    AddAutostartEntry("/usr/bin/dorvane");
    ASSERT_TRUE(PathExists(AutostartFilePath()));
    SettingsOf(st).StayOnTray = true;
    EXPECT_THROW(FatalError(st, ui, 99904), testing::ProcessEnded);
    EXPECT_FALSE(PathExists(AutostartFilePath()));
    EXPECT_EQ(ui.sleeps, (std::vector<int>{500}));
}

TEST_F(FatalErrorTest, TouchesNoFileBeforeTheDataDirectoryIsKnown) {
    ASSERT_FALSE(PathExists("/Dorvane.log"));
    const auto before = NamesIn(PathsOf(st).WinDir);
    // With no data folder known, FatalError still shows the general message but writes no log,
    // neither at the root nor in the folder used before.
    PathsOf(st).WinDir.clear();
    EXPECT_THROW(FatalError(st, ui, 99903), testing::ProcessEnded);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{GeneralMessage}));
    EXPECT_FALSE(PathExists("/Dorvane.log"));
    EXPECT_EQ(NamesIn(WinDir()), before);
}

TEST_F(FatalErrorTest, ARunStartedWithFilesLeavesTheClosingMarkerOfAnotherInstance) {
    Write(InWinDir("Dorvane.tmp"), "(abcdefgh)");
    // A run started with file arguments also keeps Dorvane.tmp, which another running instance may
    // still own.
    ProcessOf(st).StartedWithFileArgs = true;
    EXPECT_THROW(FatalError(st, ui, 99904), testing::ProcessEnded);
    EXPECT_EQ(Read(InWinDir("Dorvane.tmp")), "(abcdefgh)");
}

TEST_F(FatalErrorTest, ExitIfStartedWithFilesEndsOnlyACommandLineRun) {
    // Without file arguments the call returns; with them it ends the run with exit code 0, unlike
    // FatalError's non-zero code.
    ExitIfStartedWithFiles(st, ui);  // returns
    ProcessOf(st).StartedWithFileArgs = true;
    try {
        ExitIfStartedWithFiles(st, ui);
        ADD_FAILURE() << "returned";
    } catch (const testing::ProcessEnded& end) {
        EXPECT_EQ(end.exitCode, 0);
    }
}

}  // namespace
}  // namespace dorvane
