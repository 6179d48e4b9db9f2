/*
 * Setup commands that change settings and write each accepted change at once through SaveSettings.
 * ChoiceRange and SettingOf give a setup choice's allowed values and current value. ChooseSetting
 * stores a menu pick. The memory-clear limit is asked for in the entry form, and only while the
 * countdown is stopped. The reset copies the advanced fields from a default-constructed Settings.
 */
#include "shell/SetupActions.h"

#include <cmath>

#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Memory.h"
#include "core/state/Settings.h"
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"
#include "shell/SettingsFile.h"

namespace dorvane {

namespace {

constexpr const char* ClearMemoryFirstMessage = "\n\nYOU MUST CLEAR MEMORY BEFORE!";
constexpr const char* MemoryTimerPrompt = "Automatic memory clearing timer (minutes)";
constexpr const char* ResetQuestion = "\nARE YOU SURE YOU WANT TO RESET\n\nADVANCED SETUP DEFAULTS ?";
// These bounds match the ones ValidateSettings enforces at start-up; a limit allowed here but
// outside that range would be set back to 30 on the next read.
constexpr int FewestMinutes = 1;
constexpr int MostMinutes = 10080;

}  // namespace

SetupChoiceRange ChoiceRange(SetupChoice choice) {
    switch (choice) {
        case SetupChoice::EncryptionStandard:
            return {1, 2};
        case SetupChoice::ErasingStandard:
            return {0, 3};
        case SetupChoice::OldFiles:
            return {1, 3};
        case SetupChoice::AutoShutdown:
        case SetupChoice::LogFile:
        case SetupChoice::ReadOnlyFolder:
            break;
    }
    // The three switch choices break out of the switch to reach this line, so they share {0, 1}.
    return {0, 1};
}

int SettingOf(const Settings& s, SetupChoice choice) {
    switch (choice) {
        case SetupChoice::AutoShutdown:
            return s.AutoShutdown ? 1 : 0;
        case SetupChoice::EncryptionStandard:
            return s.EncryptionStandard;
        case SetupChoice::ErasingStandard:
            return s.ErasingStandard;
        case SetupChoice::LogFile:
            return s.LogFileOn ? 1 : 0;
        case SetupChoice::OldFiles:
            return s.OldFilesCount;
        case SetupChoice::ReadOnlyFolder:
            break;
    }
    // ReadOnlyFolder reaches this line through its break.
    return s.ReadOnlyFolder ? 1 : 0;
}

void ChooseSetting(State& st, Ui& ui, SetupChoice choice, int index) {
    Settings& s = SettingsOf(st);
    // The menus give 0 or 1 for a switch. Automatic shutdown is on for 1 alone, the others for any
    // item but the first, as the commands that read them take them.
    switch (choice) {
        case SetupChoice::AutoShutdown:
            s.AutoShutdown = index == 1;
            break;
        case SetupChoice::EncryptionStandard:
            s.EncryptionStandard = index;
            break;
        case SetupChoice::ErasingStandard:
            s.ErasingStandard = index;
            break;
        case SetupChoice::LogFile:
            s.LogFileOn = index != 0;
            break;
        case SetupChoice::OldFiles:
            s.OldFilesCount = index;
            break;
        case SetupChoice::ReadOnlyFolder:
            s.ReadOnlyFolder = index != 0;
            break;
    }
    // If the save fails, the new value still stays in memory, and the next successful save writes
    // it.
    SaveSettings(st, ui);
}

void ToggleMaskPasswords(State& st, Ui& ui) {
    SettingsOf(st).MaskPasswords = !SettingsOf(st).MaskPasswords;
    SaveSettings(st, ui);
}

// The answer is rounded half to even before the range check: "2.5" gives 2, "3.5" gives 4, and
// "0.4" gives 0, which is refused.
std::optional<int> MemoryClearMinutesFromEntry(std::string_view answer) {
    double number = 0;
    try {
        number = Val(answer);
    } catch (const RuntimeError&) {
        // A number beyond any range is refused like every other answer out of range.
        return std::nullopt;
    }
    const double minutes = RoundHalfEven(number);
    // The cast is reached only for 1..10080, so it cannot overflow an int.
    if (!std::isfinite(minutes) || minutes < FewestMinutes || minutes > MostMinutes) return std::nullopt;
    return static_cast<int>(minutes);
}

bool ChangeMemoryClearTimer(State& st, Ui& ui) {
    // Each tick compares the minutes already counted with the limit, so the limit can be changed
    // only after memory is cleared.
    if (MemoryOf(st).MemoryTimerRunning) {
        ShowMessage(st, ui, ClearMemoryFirstMessage);
        return false;
    }
    DialogExchange& cells = DialogOf(st);
    cells.EnterInitialText = NumberText(SettingsOf(st).MemoryClearMinutes);
    cells.EnterPrompt = MemoryTimerPrompt;
    cells.EnterMode = EntryMode::Plain;
    // Clearing the text first means an answer left over from an earlier form is never read as this
    // one.
    cells.EnterText.clear();
    ui.ShowEnterForm(cells);
    const std::optional<int> minutes = MemoryClearMinutesFromEntry(cells.EnterText);
    if (!minutes) return false;
    SettingsOf(st).MemoryClearMinutes = *minutes;
    ui.LetEventsRun();
    SaveSettings(st, ui);
    return true;
}

bool ResetAdvancedSetup(State& st, Ui& ui) {
    // Any answer but Yes leaves every setting as it is.
    if (ShowMessage(st, ui, ResetQuestion, MessageKind::YesDestroys) != Answer::Yes) return false;
    Settings& s = SettingsOf(st);
    // Only the advanced fields are copied. The mask and tray switches, the colours, the seed and
    // the paths keep their current values.
    const Settings defaults;
    s.AutoShutdown = defaults.AutoShutdown;
    s.EncryptionStandard = defaults.EncryptionStandard;
    s.MemoryClearMinutes = defaults.MemoryClearMinutes;
    s.ErasingStandard = defaults.ErasingStandard;
    s.LogFileOn = defaults.LogFileOn;
    s.ReadOnlyFolder = defaults.ReadOnlyFolder;
    s.OldFilesCount = defaults.OldFilesCount;
    SaveSettings(st, ui);
    return true;
}

}  // namespace dorvane
