/*
 * Checks tray mode through ToggleStayOnTray, the menu lock and the tray menu rules, with a
 * RecordingHost and a RecordingLock in place of windows and menus. Switching on needs a
 * notification area: it shows the tray window, hides the main one, saves StayOnTray and writes the
 * autostart entry under XDG_CONFIG_HOME, which the fixture points into its temporary home.
 * Switching off undoes each step. The rule tests need no fixture. They check which clicks open the
 * menu, that an open folder refuses folder entries and warns once on exit, that nested LongWork
 * refuses Exit until the outermost ends, and that clearing memory from the tray resets it and
 * stops the display.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "core/LongWork.h"
#include "core/State.h"
#include "platform/Desktop.h"
#include "shell/MemoryIndicator.h"
#include "shell/SettingsFile.h"
#include "shell/TrayMode.h"

namespace dorvane {
namespace {

// The windows as tray mode sees them, with a notification area or without one.
struct RecordingHost : TrayModeHost {
    bool trayAvailable = true;
    bool trayShown = false;
    bool mainShown = true;
    std::vector<std::string> calls;
    bool TrayAvailable() override { return trayAvailable; }
    // Returns availability, so tray mode sees a refused show; trayShown follows it.
    bool ShowTrayWindow() override {
        calls.push_back("show tray");
        trayShown = trayAvailable;
        return trayAvailable;
    }
    void UnloadTrayWindow() override {
        calls.push_back("unload tray");
        trayShown = false;
    }
    void ShowMainWindow() override {
        calls.push_back("show main");
        mainShown = true;
    }
    void HideMainWindow() override {
        calls.push_back("hide main");
        mainShown = false;
    }
};

// Records each enable or disable in call order.
struct RecordingLock : TrayMenuLock {
    std::vector<bool> states;
    void SetTrayMenusEnabled(bool enabled) override { states.push_back(enabled); }
};

class TrayModeTest : public testing::ShellTest {
  protected:
    // Set in the constructor, so the config folder is redirected before SetUp and the test run.
    TrayModeTest() : config_("XDG_CONFIG_HOME", home.Path("config")) {}
    void SetUp() override {
        ShellTest::SetUp();
        // Loads st from the settings file first, so the toggles start from saved settings.
        ReadSettings(st, ui);
    }
    static bool SavedStayOnTray() { return SavedSettings().StayOnTray; }
    testing::ScopedEnv config_;
};

TEST_F(TrayModeTest, SwitchingOnWritesTheAutostartEntryAndOffRemovesIt) {
    RecordingHost host;
    const std::string entry = AutostartFilePath();
    ASSERT_EQ(entry, home.Path("config") + "/autostart/dorvane.desktop");

    // On: the tray shows before the main window hides.
    ToggleStayOnTray(st, ui, host);
    EXPECT_TRUE(st.Look.TrayModeActive);
    EXPECT_TRUE(st.Settings.StayOnTray);
    EXPECT_TRUE(SavedStayOnTray());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"show tray", "hide main"}));
    const std::string desktop = Read(entry);
    EXPECT_NE(desktop.find("Exec=\"" + ProgramFilePath() + "\"\n"), std::string::npos) << desktop;
    EXPECT_FALSE(ProgramFilePath().empty());

    // Off removes the entry and brings the main window back.
    ToggleStayOnTray(st, ui, host);
    EXPECT_FALSE(st.Look.TrayModeActive);
    EXPECT_FALSE(SavedStayOnTray());
    EXPECT_FALSE(PathExists(entry));
    EXPECT_TRUE(host.mainShown);
    EXPECT_FALSE(host.trayShown);

    // Twice more: on and off again leave no entry and the setting off.
    ToggleStayOnTray(st, ui, host);
    ToggleStayOnTray(st, ui, host);
    EXPECT_FALSE(PathExists(entry));
    EXPECT_FALSE(SavedStayOnTray());
    EXPECT_FALSE(st.Look.TrayModeActive);
}

TEST_F(TrayModeTest, WithoutANotificationAreaSwitchingOnIsRefusedAndChangesNothing) {
    RecordingHost host;
    host.trayAvailable = false;
    const std::string settingsBefore = Read(InWinDir("Dorvane.ini"));
    // Refused before any host call: only the message, nothing saved.
    ToggleStayOnTray(st, ui, host);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\n\nSORRY: THIS DESKTOP HAS NO SYSTEM TRAY !"});
    EXPECT_FALSE(st.Settings.StayOnTray);
    EXPECT_FALSE(st.Look.TrayModeActive);
    EXPECT_EQ(Read(InWinDir("Dorvane.ini")), settingsBefore);
    EXPECT_FALSE(PathExists(AutostartFilePath()));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(host.mainShown);

    // A setting left on by a start without a tray still switches off.
    st.Settings.StayOnTray = true;
    SaveSettings(st, ui);
    AddAutostart();
    // Clears the earlier message so that only this toggle's output is checked.
    ui = {};
    ToggleStayOnTray(st, ui, host);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(SavedStayOnTray());
    EXPECT_FALSE(PathExists(AutostartFilePath()));
}

TEST_F(TrayModeTest, TrayMenusLockOnlyInTrayModeAndNotForACommandLineJob) {
    RecordingLock lock;
    st.Look.TrayModeActive = false;
    // Outside tray mode both calls do nothing.
    DisableTrayMenus(st, lock);
    EnableTrayMenus(st, lock);
    EXPECT_TRUE(lock.states.empty());

    st.Look.TrayModeActive = true;
    DisableTrayMenus(st, lock);
    EnableTrayMenus(st, lock);
    EXPECT_EQ(lock.states, (std::vector<bool>{false, true}));

    // With file arguments, Disable does nothing but Enable still enables, so only the enable is
    // recorded.
    st.Process.StartedWithFileArgs = true;
    lock.states.clear();
    DisableTrayMenus(st, lock);
    EnableTrayMenus(st, lock);
    EXPECT_EQ(lock.states, std::vector<bool>{true});
}

TEST(TrayRules, LeftAndRightClicksOpenTheMenu) {
    // Trigger and Context open the menu; double, middle and other clicks do not.
    EXPECT_TRUE(TrayClickOpensMenu(TrayClick::Trigger));
    EXPECT_TRUE(TrayClickOpensMenu(TrayClick::Context));
    EXPECT_FALSE(TrayClickOpensMenu(TrayClick::DoubleClick));
    EXPECT_FALSE(TrayClickOpensMenu(TrayClick::Middle));
    EXPECT_FALSE(TrayClickOpensMenu(TrayClick::Other));
}

TEST(TrayRules, FolderEntriesAreRefusedWhileAFolderIsOpen) {
    State st;
    testing::ScriptedUi ui;
    // A folder counts as open while OpenFolderFileBase is not empty.
    EXPECT_FALSE(RefusedWhileFolderOpen(st, ui));
    EXPECT_TRUE(ui.infoBoxes.empty());
    st.Process.OpenFolderFileBase = "(abcdefgh)";
    // Refusing leaves the open folder recorded.
    EXPECT_TRUE(RefusedWhileFolderOpen(st, ui));
    EXPECT_EQ(ui.infoBoxes, std::vector<std::string>{"Private Folder Warning|A folder is open already !"});
    EXPECT_EQ(st.Process.OpenFolderFileBase, "(abcdefgh)");
}

TEST(TrayRules, ExitIsRefusedOnlyWhileLongWorkRuns) {
    State st;
    EXPECT_TRUE(ExitAllowed(st));
    {
        // Nested long work: Exit stays refused until the outermost LongWork ends.
        LongWork archive(st);
        EXPECT_FALSE(ExitAllowed(st));
        {
            LongWork wipe(st);
            EXPECT_FALSE(ExitAllowed(st));
        }
        EXPECT_FALSE(ExitAllowed(st));
    }
    EXPECT_TRUE(ExitAllowed(st));
    // The tray lock of an open window is no long work: Exit stays usable.
    st.Look.TrayModeActive = true;
    st.Process.EncryptionFormActive = true;
    RecordingLock lock;
    // An open encryption window locks the menus in tray mode, yet Exit stays allowed.
    DisableTrayMenus(st, lock);
    EXPECT_EQ(lock.states, std::vector<bool>{false});
    EXPECT_TRUE(ExitAllowed(st));
}

TEST(TrayRules, ExitWarnsOnceAboutAFolderLeftOpen) {
    State st;
    testing::ScriptedUi ui;
    EXPECT_FALSE(WarnFolderLeftOpen(st, ui));
    st.Process.OpenFolderFileBase = "(abcdefgh)";
    // Warning clears the open folder, so a second exit gives no warning.
    EXPECT_TRUE(WarnFolderLeftOpen(st, ui));
    EXPECT_TRUE(st.Process.OpenFolderFileBase.empty());
    EXPECT_FALSE(WarnFolderLeftOpen(st, ui));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\nWARNING:  YOU HAVE LEFT THE FOLDER OPEN !\n\n"
                                                    "THE NEXT SESSION DO NOT FORGET TO CLOSE THE FOLDER !"});
}

TEST(TrayRules, TrayClearForgetsAndSpeaksWithoutTestingTheSlots) {
    testing::CountingDisplay display;
    display.running = true;
    State st;
    testing::ScriptedUi ui;
    // Every flag is set first so that each reset shows.
    st.Memory.MemoryInUse = true;
    st.Memory.MemoryTimerRunning = true;
    st.Memory.MemoryElapsed = 7;
    st.Memo.MemoOpen = true;
    // Clears every memory field, closes the memo and stops the display, which draws one picture.
    ClearMemoryFromTray(st, ui, display);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\n\nDorvane MEMORY HAS BEEN CLEARED !"});
    EXPECT_FALSE(st.Memory.MemoryInUse);
    EXPECT_FALSE(st.Memory.MemoryTimerRunning);
    EXPECT_EQ(st.Memory.MemoryElapsed, 0);
    EXPECT_FALSE(st.Memo.MemoOpen);
    EXPECT_FALSE(display.running);
    EXPECT_EQ(display.pictures, 1);
}

}  // namespace
}  // namespace dorvane
