#pragma once
// Drives are root directories (mount points) with a trailing "/".

#include <cstdint>
#include <string>

namespace dorvane {

enum DriveType : int {
    DriveUnknown = 0,
    DriveNoRootDir = 1,
    DriveRemovable = 2,
    DriveFixed = 3,
    DriveRemote = 4,
    DriveCdRom = 5,
    DriveRamDisk = 6,
};

// The mount point that holds path, with its trailing "/".
std::string MountPointOf(const std::string& path);
// From the mount table, statfs and /sys/dev/block. DriveNoRootDir when root is not a directory.
DriveType GetDriveType(const std::string& root);
// Bytes free for the user (statvfs); throws RuntimeError when the root cannot be queried.
std::uint64_t FreeBytes(const std::string& root);

// The freedesktop home Trash ($XDG_DATA_HOME/Trash, default ~/.local/share/Trash), no trailing "/".
std::string TrashDir();
// Items in the Trash's files/ folder; throws RuntimeError when it cannot be read.
long TrashItemCount();

}  // namespace dorvane
