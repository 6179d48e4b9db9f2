/*
 * Tests the setup actions that change settings: menu choices, the mask toggle, the memory-clearing
 * timer entry and the reset of the advanced values. Each test starts from a file of defaults
 * written by ReadSettings in SetUp and checks both the settings in memory and those saved, so a
 * change counts only once it reached the file. The timer tests also drive the memory indicator and
 * timer ticks, as the timer entry is refused while a countdown runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "ShellFixture.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Memory.h"
#include "core/state/Settings.h"
#include "shell/MemoryIndicator.h"
#include "shell/SettingsFile.h"
#include "shell/SetupActions.h"

namespace dorvane {
namespace {

class SetupActionsTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        ReadSettings(st, ui);  // the first start writes the defaults
    }

    // Settings as saved, through the fixture's SavedSettings, to check that each change reached
    // the file.
    static Settings Saved() { return SavedSettings(); }
};

using testing::CountingDisplay;

TEST_F(SetupActionsTest, EachChoiceChangesItsSettingAndTheFileAtOnce) {
    struct Case {
        SetupChoice choice;
        int index;
        std::function<int(const Settings&)> value;
    };
    // Each case picks an index and expects it as the new value; ErasingStandard and OldFiles
    // appear twice with different indexes, so changes both up and down are saved. Switches are
    // read as int so that 0 and 1 compare with the index.
    const Case cases[] = {
        {SetupChoice::AutoShutdown, 0, [](const Settings& s) -> int { return s.AutoShutdown; }},
        {SetupChoice::EncryptionStandard, 1, [](const Settings& s) { return s.EncryptionStandard; }},
        {SetupChoice::ErasingStandard, 3, [](const Settings& s) { return s.ErasingStandard; }},
        {SetupChoice::ErasingStandard, 0, [](const Settings& s) { return s.ErasingStandard; }},
        {SetupChoice::LogFile, 1, [](const Settings& s) -> int { return s.LogFileOn; }},
        {SetupChoice::OldFiles, 3, [](const Settings& s) { return s.OldFilesCount; }},
        {SetupChoice::OldFiles, 1, [](const Settings& s) { return s.OldFilesCount; }},
        {SetupChoice::ReadOnlyFolder, 1, [](const Settings& s) -> int { return s.ReadOnlyFolder; }},
    };
    for (const Case& c : cases) {
        ChooseSetting(st, ui, c.choice, c.index);
        EXPECT_EQ(c.value(SettingsOf(st)), c.index);
        EXPECT_EQ(c.value(Saved()), c.index) << "choice " << static_cast<int>(c.choice);
        // SettingOf must give back the same value for the choice as the field itself.
        EXPECT_EQ(SettingOf(SettingsOf(st), c.choice), c.index);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SetupActionsTest, GroupsCoverTheirMenuItems) {
    // Menu index ranges per choice: switches take 0 to 1, encryption 1 to 2, erasing 0 to 3 and
    // old files 1 to 3.
    const std::pair<SetupChoice, SetupChoiceRange> ranges[] = {
        {SetupChoice::AutoShutdown, {0, 1}},    {SetupChoice::EncryptionStandard, {1, 2}},
        {SetupChoice::ErasingStandard, {0, 3}}, {SetupChoice::LogFile, {0, 1}},
        {SetupChoice::OldFiles, {1, 3}},        {SetupChoice::ReadOnlyFolder, {0, 1}},
    };
    for (const auto& [choice, range] : ranges) {
        EXPECT_EQ(ChoiceRange(choice).First, range.First);
        EXPECT_EQ(ChoiceRange(choice).Last, range.Last);
    }
}

TEST_F(SetupActionsTest, MaskPasswordSwitchesBetweenOneAndZero) {
    // The defaults have the mask on, so the first toggle turns it off and the second back on, each
    // saved at once.
    ToggleMaskPasswords(st, ui);
    EXPECT_FALSE(SettingsOf(st).MaskPasswords);
    EXPECT_FALSE(Saved().MaskPasswords);
    ToggleMaskPasswords(st, ui);
    EXPECT_TRUE(Saved().MaskPasswords);
}

TEST(MemoryClearEntry, RoundsFirstAndTakesOneToTenThousandEighty) {
    // Rounding is to the nearest whole minute with halves to even: 1.5 gives 2, 2.5 gives 2 and
    // 10080.5 gives 10080, while 0.5 rounds to 0 and 10080.6 to 10081, both refused. Spaces are
    // skipped and trailing text ignored, so " 2 0" gives 20 and "45 minutes" 45; 1e400, too large
    // for a double, is refused.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1", 1},
        {"10080", 10080},
        {"45", 45},
        {"45 minutes", 45},
        {" 2 0", 20},
        {"0.51", 1},
        {"1.5", 2},
        {"2.5", 2},
        {"10080.5", 10080},
        {"0", std::nullopt},
        {"0.3", std::nullopt},
        {"0.5", std::nullopt},
        {"10081", std::nullopt},
        {"10080.6", std::nullopt},
        {"-5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const auto& [answer, minutes] : cases)
        EXPECT_EQ(MemoryClearMinutesFromEntry(answer), minutes) << answer;
}

TEST_F(SetupActionsTest, TimerEntryAsksWithTheCurrentValueAndSavesWhatItTakes) {
    SettingsOf(st).MemoryClearMinutes = 30;
    ui.enterAnswers = {"10080"};
    EXPECT_TRUE(ChangeMemoryClearTimer(st, ui));
    // The prompt opens in plain mode with the current value as its starting text.
    EXPECT_EQ(ui.enterPrompts, std::vector<std::string>{"Automatic memory clearing timer (minutes)"});
    EXPECT_EQ(DialogOf(st).EnterMode, EntryMode::Plain);
    EXPECT_EQ(DialogOf(st).EnterInitialText, "30");
    EXPECT_EQ(Saved().MemoryClearMinutes, 10080);

    // Refused answers and Cancel change nothing and say nothing.
    for (const char* answer : {"0", "0.3", "10081", "abc", ""}) {
        ui.enterAnswers = {answer};
        EXPECT_FALSE(ChangeMemoryClearTimer(st, ui)) << answer;
        EXPECT_EQ(SettingsOf(st).MemoryClearMinutes, 10080);
        // After each refusal the starting text is still 10080, the value saved by the first entry.
        EXPECT_EQ(DialogOf(st).EnterInitialText, "10080");
    }
    EXPECT_EQ(Saved().MemoryClearMinutes, 10080);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SetupActionsTest, TimerEntryIsRefusedWhileTheCountdownRunsAndFreeAfterClear) {
    CountingDisplay display;
    MemoryOf(st).RememberedFilePassword = "secret";
    // A remembered password makes the indicator start the countdown.
    UpdateMemoryIndicator(st, ui, display);
    ASSERT_TRUE(MemoryOf(st).MemoryTimerRunning);

    ui.enterAnswers = {"5"};
    // While it runs, the entry is refused before any prompt, so the answer "5" stays queued and is
    // taken by the call after ClearMemory.
    EXPECT_FALSE(ChangeMemoryClearTimer(st, ui));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\n\nYOU MUST CLEAR MEMORY BEFORE!"});
    EXPECT_TRUE(ui.enterPrompts.empty());
    EXPECT_EQ(SettingsOf(st).MemoryClearMinutes, 30);

    ClearMemory(st, ui, display);
    EXPECT_TRUE(ChangeMemoryClearTimer(st, ui));
    EXPECT_EQ(Saved().MemoryClearMinutes, 5);
}

TEST_F(SetupActionsTest, ResetPutsBackTheSevenAdvancedValuesOnlyOnYes) {
    Settings& s = SettingsOf(st);
    s.AutoShutdown = false;
    s.EncryptionStandard = 1;
    s.MemoryClearMinutes = 600;
    s.ErasingStandard = 3;
    s.LogFileOn = true;
    s.ReadOnlyFolder = true;
    s.OldFilesCount = 3;
    s.MaskPasswords = false;
    s.StayOnTray = true;
    s.BackgroundRed = 20;
    s.BackgroundGreen = 60;
    s.BackgroundBlue = 145;
    s.PrivateFolderDrive = home.Dir() + "/";
    s.PrivateFolderLocation = home.Path("vault");
    SaveSettings(st, ui);
    const Settings before = Saved();

    // One No is queued; the second call finds no answer left, which counts as the box closed, and
    // neither call changes the file.
    ui.messageAnswers = {Answer::No};
    EXPECT_FALSE(ResetAdvancedSetup(st, ui));
    EXPECT_FALSE(ResetAdvancedSetup(st, ui));  // closed without an answer
    EXPECT_EQ(Saved().ErasingStandard, 3);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0], "\nARE YOU SURE YOU WANT TO RESET\n\nADVANCED SETUP DEFAULTS ?");
    EXPECT_EQ(ui.messageButtons[0], MessageButtonSet::YesNo);

    ui.messageAnswers = {Answer::Yes};
    EXPECT_TRUE(ResetAdvancedSetup(st, ui));
    const Settings after = Saved();
    EXPECT_TRUE(after.AutoShutdown);
    EXPECT_EQ(after.EncryptionStandard, 2);
    EXPECT_EQ(after.MemoryClearMinutes, 30);
    EXPECT_EQ(after.ErasingStandard, 1);
    EXPECT_FALSE(after.LogFileOn);
    EXPECT_FALSE(after.ReadOnlyFolder);
    EXPECT_EQ(after.OldFilesCount, 2);
    EXPECT_EQ(after.MaskPasswords, before.MaskPasswords);
    EXPECT_EQ(after.StayOnTray, before.StayOnTray);
    EXPECT_EQ(after.BackgroundRed, before.BackgroundRed);
    EXPECT_EQ(after.BackgroundGreen, before.BackgroundGreen);
    EXPECT_EQ(after.BackgroundBlue, before.BackgroundBlue);
    EXPECT_EQ(after.PrivateFolderDrive, before.PrivateFolderDrive);
    EXPECT_EQ(after.PrivateFolderLocation, before.PrivateFolderLocation);
}

TEST_F(SetupActionsTest, ResetBelowTheMinutesAlreadyCountedClearsAtTheNextTick) {
    CountingDisplay display;
    SettingsOf(st).MemoryClearMinutes = 600;
    MemoryOf(st).RememberedMemoPassword = "memo";
    UpdateMemoryIndicator(st, ui, display);
    // 45 ticks against a limit of 600 leave the countdown running with 45 minutes counted.
    for (int minute = 0; minute < 45; ++minute) MemoryTimerTick(st, display);
    ASSERT_EQ(MemoryOf(st).MemoryElapsed, 45);

    ui.messageAnswers = {Answer::Yes};
    ASSERT_TRUE(ResetAdvancedSetup(st, ui));  // the limit drops to 30, below the 45 counted
    // After the reset the limit is 30, below the 45 already counted, so this one tick clears the
    // remembered password and stops both the timer and the display.
    MemoryTimerTick(st, display);
    EXPECT_TRUE(MemoryOf(st).RememberedMemoPassword.empty());
    EXPECT_FALSE(MemoryOf(st).MemoryTimerRunning);
    EXPECT_FALSE(display.running);
}

}  // namespace
}  // namespace dorvane
