#pragma once
// The settings file set aside by a fatal error instead of deleted, and the one word the next start
// says about it. A note beside it names where it went; the note is written before the file moves,
// so a note naming no file is one whose move never happened.

#include <string>

#include "core/Ui.h"

namespace dorvane {

struct State;

std::string SettingsAsideNotePath(const State& st);

// Moves WinDir/Dorvane.ini to the first free name of Dorvane.ini.bad, .bad1, ... and leaves the
// note for the next start. Never throws: a file that cannot be moved stays where it is.
void SetSettingsFileAside(const State& st);

// Whether this start found a note: the settings it took are then the defaults, not the user's,
// and nothing may rely on them saying where the user's files are (the closing marker's repair).
bool SettingsSetAsideNoted(const State& st);

// At start, after the repairs that consult SettingsSetAsideNoted: when the note names a file set
// aside, says where it is; the note is removed whatever it held, unless keepNote (a repair still
// waits for the user's settings), and said again at the next start.
void TellSettingsSetAside(State& st, Ui& ui, bool keepNote = false);

}  // namespace dorvane
