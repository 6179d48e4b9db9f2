#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/FatalError.h"
#include "core/Messages.h"
#include "platform/Desktop.h"
#include "platform/RuntimeError.h"
#include "support/ScopedEnv.h"

namespace dorvane {
namespace {

using FatalErrorTest = testing::CoreTest;

constexpr const char* Tail = "    Date: 03-07-2005  -  Time: 14:05:09\r\n";
constexpr const char* GeneralMessage = "\nDorvane ERROR !\n\nCheck Dorvane.log file for details.";

TEST_F(FatalErrorTest, LogsTellsDeletesAndEnds) {
    const struct {
        long code;
        std::string logged;
        std::string message;
        bool keepsSettings;
    } cases[] = {
        {99902, "Dorvane internal error (2)", GeneralMessage, false},
        {99901, "Dorvane internal error (1)", GeneralMessage, false},
        {99908, "Dorvane internal error (8)", GeneralMessage, false},
        {ErrFileNotFound, "File not found", GeneralMessage, false},
        {ErrNewerFileVersion, "Dorvane isn't able to manage a file. Download the last Dorvane version !",
         "\n\nDorvane ISN'T ABLE TO MANAGE A FILE.\n\nDOWNLOAD THE LAST Dorvane VERSION !", true},
    };
    for (const auto& c : cases) {
        testing::ScriptedUi caseUi;
        Write(InWinDir("Dorvane.ini"), "settings");
        Write(InWinDir("Dorvane.tmp"), "(abcdefgh)");
        Write(InWinDir("Dorvane.log"), "earlier\r\n");
        st.Look.BackgroundColor = Rgb(1, 2, 3);

        try {
            FatalError(st, caseUi, c.code);
            ADD_FAILURE() << "FatalError returned";
        } catch (const testing::ProcessEnded& end) {
            EXPECT_NE(end.exitCode, 0);
        }
        EXPECT_EQ(Read(InWinDir("Dorvane.log")), "earlier\r\n" + c.logged + Tail) << c.code;
        EXPECT_EQ(caseUi.messages, (std::vector<std::string>{c.message})) << c.code;
        EXPECT_EQ(caseUi.messageButtons, (std::vector<int>{ButtonsOk}));
        EXPECT_EQ(PathExists(InWinDir("Dorvane.ini")), c.keepsSettings) << c.code;
        // The marker of a close under way is left for the next start's repair.
        EXPECT_EQ(Read(InWinDir("Dorvane.tmp")), "(abcdefgh)") << c.code;
        if (!c.keepsSettings) {
            EXPECT_EQ(st.Look.BackgroundColor, Rgb(167, 187, 184));
        }
        EXPECT_TRUE(caseUi.sleeps.empty());
        // Only the log, the marker and, for a newer file, the settings remain beside the work directory.
        const std::vector<std::string> left =
            c.keepsSettings ? std::vector<std::string>{"Dorvane.ini", "Dorvane.log", "Dorvane.tmp", "tmp"}
                            : std::vector<std::string>{"Dorvane.log", "Dorvane.tmp", "tmp"};
        EXPECT_EQ(NamesIn(st.Paths.WinDir), left) << c.code;
    }
}

TEST_F(FatalErrorTest, InTrayModeLeavesNoAutostartEntry) {
    testing::ScopedEnv config("XDG_CONFIG_HOME", home.Path("config"));
    AddAutostartEntry("/usr/bin/dorvane");
    ASSERT_TRUE(PathExists(AutostartFilePath()));
    st.Settings.StayOnTray = 1;
    EXPECT_THROW(FatalError(st, ui, 99904), testing::ProcessEnded);
    EXPECT_FALSE(PathExists(AutostartFilePath()));
    EXPECT_EQ(ui.sleeps, (std::vector<int>{500}));
}

TEST_F(FatalErrorTest, TouchesNoFileBeforeTheDataDirectoryIsKnown) {
    ASSERT_FALSE(PathExists("/Dorvane.log"));
    const auto before = NamesIn(st.Paths.WinDir);
    st.Paths.WinDir.clear();
    EXPECT_THROW(FatalError(st, ui, 99903), testing::ProcessEnded);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{GeneralMessage}));
    EXPECT_FALSE(PathExists("/Dorvane.log"));
    EXPECT_EQ(NamesIn(WinDir()), before);
}

TEST_F(FatalErrorTest, ARunStartedWithFilesLeavesTheClosingMarkerOfAnotherInstance) {
    Write(InWinDir("Dorvane.tmp"), "(abcdefgh)");
    st.Process.StartedWithFileArgs = -1;
    EXPECT_THROW(FatalError(st, ui, 99904), testing::ProcessEnded);
    EXPECT_EQ(Read(InWinDir("Dorvane.tmp")), "(abcdefgh)");
}

TEST_F(FatalErrorTest, ExitIfStartedWithFilesEndsOnlyACommandLineRun) {
    ExitIfStartedWithFiles(st, ui);  // returns
    st.Process.StartedWithFileArgs = -1;
    try {
        ExitIfStartedWithFiles(st, ui);
        ADD_FAILURE() << "returned";
    } catch (const testing::ProcessEnded& end) {
        EXPECT_EQ(end.exitCode, 0);
    }
}

}  // namespace
}  // namespace dorvane
