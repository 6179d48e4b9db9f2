#pragma once
// Named steps of the writers where an interruption would leave files between two states. The
// program never acts on them; a test installs a hook to end the process at one of them and then
// checks that the files are as before or as after.

namespace dorvane {

using KillPointHook = void (*)(const char* step);

// Installs the hook (nullptr removes it). Only tests call this.
void SetKillPointHook(KillPointHook hook);

// Inert unless a hook is installed.
void KillPoint(const char* step);

}  // namespace dorvane
