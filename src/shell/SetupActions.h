#pragma once
// What the setup menus do, the main window's and the tray's alike: each choice changes one
// setting and writes the settings file before it returns. The menus only show check marks.

#include <optional>
#include <string_view>

#include "core/Ui.h"
#include "core/state/Settings.h"

namespace dorvane {

struct State;

// The groups of the Advanced menu in which exactly one item carries the check mark.
enum class SetupChoice {
    AutoShutdown,
    EncryptionStandard,
    ErasingStandard,
    LogFile,
    OldFiles,
    ReadOnlyFolder
};

struct SetupChoiceRange {
    int First = 0;
    int Last = 0;
};
// The item indexes of a group: 0..1, 1..2, 0..3, 0..1, 1..3, 0..1.
SetupChoiceRange ChoiceRange(SetupChoice choice);
// The item index of a group's setting: a switch's 0 (off) or 1 (on), or the setting's own number.
int SettingOf(const Settings& settings, SetupChoice choice);

// The item of a group: its setting takes index and the settings file is written.
void ChooseSetting(State& st, Ui& ui, SetupChoice choice, int index);
// "Mask password": switches MaskPasswords on or off and writes the settings file.
void ToggleMaskPasswords(State& st, Ui& ui);

// The minutes an answer at the clearing-timer prompt sets: the runtime's reading of the number,
// rounded to a whole number (halves to even), taken only in 1..10080. Rounding comes first, so no
// answer can set a limit of 0 or one the settings file would refuse; a number too large for the
// runtime is refused too.
std::optional<int> MemoryClearMinutesFromEntry(std::string_view answer);

// "Memory clearing timer": refused with a message while the countdown runs; otherwise the entry
// dialog asks for the minutes, and an answer in range is stored and saved. Cancel and any other
// answer change nothing and say nothing. Returns whether the setting changed.
bool ChangeMemoryClearTimer(State& st, Ui& ui);

// "Reset": asks, and on Yes puts the seven advanced settings back to their defaults and saves.
// The mask switch, tray mode, colour, drive and location stay. Returns whether it reset.
bool ResetAdvancedSetup(State& st, Ui& ui);

}  // namespace dorvane
