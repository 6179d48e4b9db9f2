#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ShellFixture.h"
#include "core/FatalError.h"
#include "core/SettingsAside.h"
#include "core/State.h"
#include "folder/store/RotationJournal.h"
#include "platform/WorkFiles.h"
#include "shell/InterruptedClose.h"
#include "shell/Startup.h"

namespace dorvane {
namespace {

class SettingsAsideTest : public testing::ShellTest {
  protected:
    // The user, on the defaults, sets the location of the data files again.
    void SetLocationAgain(const std::string& location) {
        State again;
        testing::ScriptedUi againUi;
        Prepare(again, "thishost");
        ReadSettings(again, againUi);
        again.Settings.PrivateFolderLocation = location;
        SaveSettings(again, againUi);
    }
    // What the next start does with the settings and the closing marker, in its order.
    void NextStart(State& next, testing::ScriptedUi& nextUi) {
        Prepare(next, "thishost");
        ReadSettings(next, nextUi);
        RepairAfterInterruption(next, nextUi);
    }
};

// The user had moved his data files; an internal error sets the settings aside. The starts on the
// defaults say where the old file is, and do not take the closing marker as belonging to the
// default location (the start after next dropped it): it waits, and says so, until a start finds
// the folder's files where the settings then in force say.
TEST_F(SettingsAsideTest, StartsOnTheDefaultsKeepTheClosingMarkerUntilItsFilesAreFound) {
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

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        State next;
        testing::ScriptedUi nextUi;
        NextStart(next, nextUi);
        EXPECT_EQ(next.Settings.PrivateFolderLocation, next.Paths.WinDir);
        ASSERT_EQ(nextUi.messages.size(), 2u);
        EXPECT_NE(nextUi.messages[0].find("COULD NOT BE REPAIRED"), std::string::npos) << nextUi.messages[0];
        EXPECT_NE(nextUi.messages[1].find(InWinDir("Dorvane.ini.bad1")), std::string::npos)
            << nextUi.messages[1];
        EXPECT_EQ(Read(InWinDir("Dorvane.ini.bad1")), settings);
        EXPECT_EQ(Read(InWinDir("Dorvane.ini.bad")), "an earlier one");
        EXPECT_EQ(Read(InWinDir("Dorvane.tmp")), "(abcdefgh)");
        EXPECT_EQ(Read(location + "/(abcdefgh).dat"), "half written");
        EXPECT_TRUE(SettingsSetAsideNoted(next));
    }

    // The user sets the location again: the next start repairs there, and the note goes.
    SetLocationAgain(location);
    State fifth;
    testing::ScriptedUi fifthUi;
    NextStart(fifth, fifthUi);
    EXPECT_EQ(Read(location + "/(abcdefgh).dat"), "the previous session");
    EXPECT_FALSE(PathExists(InWinDir("Dorvane.tmp")));
    EXPECT_FALSE(SettingsSetAsideNoted(fifth));
}

// A rotation cut short in the user's location is found by starts on the defaults: it waits,
// untouched, with the note, and is undone by the first start that knows the location again.
TEST_F(SettingsAsideTest, StartsOnTheDefaultsKeepARotationJournalUntilItsFolderIsKnown) {
    const std::string location = home.Path("vault");
    ::mkdir(location.c_str(), 0700);
    st.Settings.PrivateFolderLocation = location;
    SaveSettings(st, ui);
    const std::string stem = location + "/(abcdefgh)";
    Write(stem + ".dat", "current");
    Write(stem + ".old", "older");
    // The old session parked, the data file not yet moved.
    WriteRotationJournal(st.Paths.WinDir, location,
                         {{"(abcdefgh).old", "(abcdefgh).rot", *IdentityOf(stem + ".old"), true},
                          {"(abcdefgh).dat", "(abcdefgh).old", *IdentityOf(stem + ".dat"), false}});
    ::rename((stem + ".old").c_str(), (stem + ".rot").c_str());
    std::string journal;
    for (const std::string& name : NamesIn(st.Paths.WinDir))
        if (IsRotationJournalName(name)) journal = InWinDir(name);
    ASSERT_FALSE(journal.empty());
    const std::string journalText = Read(journal);
    EXPECT_THROW(FatalError(st, ui, 99904), testing::ProcessEnded);

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        State next;
        testing::ScriptedUi nextUi;
        NextStart(next, nextUi);
        EXPECT_EQ(Read(journal), journalText);
        EXPECT_EQ(NamesIn(location), (std::vector<std::string>{"(abcdefgh).dat", "(abcdefgh).rot"}));
        EXPECT_TRUE(SettingsSetAsideNoted(next));
        ASSERT_EQ(nextUi.messages.size(), 1u);
        EXPECT_NE(nextUi.messages[0].find(InWinDir("Dorvane.ini.bad")), std::string::npos)
            << nextUi.messages[0];
    }

    SetLocationAgain(location);
    State fifth;
    testing::ScriptedUi fifthUi;
    NextStart(fifth, fifthUi);
    EXPECT_EQ(Read(stem + ".dat"), "current");
    EXPECT_EQ(Read(stem + ".old"), "older");
    EXPECT_FALSE(PathExists(stem + ".rot"));
    EXPECT_FALSE(PathExists(journal));
    EXPECT_FALSE(SettingsSetAsideNoted(fifth));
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
