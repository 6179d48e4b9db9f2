#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ShellFixture.h"
#include "core/FatalError.h"
#include "core/SettingsAside.h"
#include "core/State.h"
#include "shell/InterruptedClose.h"
#include "shell/Startup.h"

namespace dorvane {
namespace {

class SettingsAsideTest : public testing::ShellTest {
  protected:
    // What the next start does with the settings and the closing marker, in its order.
    void NextStart(State& next, testing::ScriptedUi& nextUi) {
        Prepare(next, "thishost");
        ReadSettings(next, nextUi);
        RepairAfterInterruption(next, nextUi);
    }
};

// The user had moved his data files; an internal error sets the settings aside. The next start
// runs on the defaults, says once where the old file is, and does not take the closing marker as
// belonging to the default location.
TEST_F(SettingsAsideTest, TheNextStartSaysOnceWhereTheSettingsAreAndKeepsTheClosingMarker) {
    const std::string location = home.Path("vault");
    ::mkdir(location.c_str(), 0700);
    st.Settings.PrivateFolderLocation = location;
    SaveSettings(st, ui);
    const std::string settings = Read(InWinDir("Dorvane.ini"));
    Write(InWinDir("Dorvane.ini.bad"), "an earlier one");
    Write(InWinDir("Dorvane.tmp"), "(abcdefgh)");
    Write(location + "/(abcdefgh).dat", "half written");
    Write(location + "/(abcdefgh).old", "the previous session");
    EXPECT_THROW(FatalError(st, ui, 99904), testing::ProcessEnded);

    State next;
    testing::ScriptedUi nextUi;
    NextStart(next, nextUi);
    EXPECT_EQ(next.Settings.PrivateFolderLocation, next.Paths.WinDir);
    ASSERT_EQ(nextUi.messages.size(), 1u);
    EXPECT_NE(nextUi.messages[0].find(InWinDir("Dorvane.ini.bad1")), std::string::npos) << nextUi.messages[0];
    EXPECT_EQ(Read(InWinDir("Dorvane.ini.bad1")), settings);
    EXPECT_EQ(Read(InWinDir("Dorvane.ini.bad")), "an earlier one");
    EXPECT_EQ(Read(InWinDir("Dorvane.tmp")), "(abcdefgh)");
    EXPECT_EQ(Read(location + "/(abcdefgh).dat"), "half written");

    // Said once: the start after that is an ordinary one.
    State third;
    testing::ScriptedUi thirdUi;
    Prepare(third, "thishost");
    ReadSettings(third, thirdUi);
    EXPECT_FALSE(SettingsSetAsideNoted(third));
    TellSettingsSetAside(third, thirdUi);
    EXPECT_TRUE(thirdUi.messages.empty());
}

// A note left by a fatal error killed before the move, or one naming anything but our own set-aside
// name, says nothing and goes.
TEST_F(SettingsAsideTest, ANoteThatNamesNoSetAsideFileIsDroppedQuietly) {
    for (const std::string& named :
         {InWinDir("Dorvane.ini.bad"), home.Path("user/elsewhere.bad"), InWinDir("Dorvane.ini.badx")}) {
        SCOPED_TRACE(named);
        Write(home.Path("user/elsewhere.bad"), "x");
        Write(InWinDir("Dorvane.ini.badx"), "x");
        Write(InWinDir("Dorvane.ini.aside"), named);
        testing::ScriptedUi caseUi;
        TellSettingsSetAside(st, caseUi);
        EXPECT_TRUE(caseUi.messages.empty());
        EXPECT_FALSE(PathExists(InWinDir("Dorvane.ini.aside")));
    }
}

}  // namespace
}  // namespace dorvane
