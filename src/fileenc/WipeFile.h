#pragma once
// The one routine that overwrites a file's contents before the file is deleted.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/State.h"
#include "core/Ui.h"
#include "platform/FileSystem.h"

namespace dorvane {

enum WipeMode : int { WipeAndDelete = 1, WipeOnly = 2 };

constexpr std::int64_t WipeBlockSize = 512000;

// The overwrite order of a file of length bytes: for each pass, for each 512000-byte block (the
// last one the remainder), the 0x55, 0xAA and 0x00 patterns in turn at that block's offset;
// blockDone runs after the third pattern of every block.
void ForEachWipeWrite(std::int64_t length, int passes,
                      const std::function<void(std::int64_t offset, std::string_view pattern)>& write,
                      const std::function<void()>& blockDone);

// Makes the regular file writable and, ErasingStandard times (0 to 3), overwrites every 512000-byte
// block with 0x55, 0xAA and 0x00 in turn, each pattern flushed to the disk before the next. With
// mode WipeAndDelete it then waits 1.8, 2.8 or 3.8 s, renames the file in its folder to a random
// name of the same length (never replacing a file) and deletes it; any other mode leaves the
// deletion to the caller. At standard 0 nothing is touched. Never acts through a symlink or on
// anything but a regular file. A file that cannot be reached for access reasons is reported as
// access denied; a missing file and every other failure end the routine silently.
void WipeFile(State& st, Ui& ui, const std::string& path, int mode);

// The overwriting of WipeFile through a file the caller holds open for writing, whatever names
// it has left; the names and the handle stay the caller's. Failures throw.
void WipeOpenFile(State& st, Ui& ui, FileHandle& file);

}  // namespace dorvane
