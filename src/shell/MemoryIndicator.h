#pragma once
// The program memory: the four remembered passwords, the picture that shows which are held, and
// the countdown that clears them. One countdown serves the whole program, whichever window is up.

#include <string>

#include "core/MemoryDisplay.h"
#include "core/Ui.h"
#include "core/state/Memory.h"

namespace dorvane {

struct State;

// "1" memo, "2" file, "3" folder, "4" manager, in that order, for each slot that is not empty.
std::string MemoryIndicatorKey(const Memory& memory);
// The indicator picture of a key (0 for the empty key, 15 for "1234"); -1 for a key no slot
// combination gives.
int MemoryPictureIndex(const std::string& key);
// The key a picture index stands for; "" for an index outside 0..15.
std::string MemoryPictureKey(int index);

// One minute of the countdown. At the limit the four passwords are forgotten, the countdown stops
// and the picture shows an empty memory; nothing is said.
void MemoryTimerTick(State& st, MemoryDisplay& display);

// The memory's Clear command: forgets the four passwords and says so. With nothing remembered it
// does nothing and says nothing; returns whether it cleared.
bool ClearMemory(State& st, Ui& ui, MemoryDisplay& display);
// The tray menu's Clear, enabled only while memory is in use: forgets and says so without testing
// the slots first.
void ClearMemoryFromTray(State& st, Ui& ui, MemoryDisplay& display);

}  // namespace dorvane
