#pragma once
// Drives are root directories (mount points) with a trailing "/".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// Whether the directory entry path (never followed when a symlink) is the root of a mount: its
// device differs from its parent's, or the kernel marks it so (a bind mount of the same device).
// False when path cannot be examined.
bool IsMountPoint(const std::string& path);
// From the mount table, statfs and /sys/dev/block. DriveNoRootDir when root is not a directory.
DriveType GetDriveType(const std::string& root);
// Bytes free for the user (statvfs); throws RuntimeError when the root cannot be queried.
std::uint64_t FreeBytes(const std::string& root);

// One line of /proc/self/mountinfo: the mount point (escapes decoded), the file system type and
// the device numbers.
struct MountEntry {
    std::string mountPoint;
    std::string fsType;
    unsigned major = 0, minor = 0;
};
std::vector<MountEntry> ParseMountInfo(std::string_view text);
// The drive type a file system type alone decides (CD-ROM, RAM disk, remote); DriveUnknown when
// the device has to tell (removable or fixed).
DriveType DriveTypeOfFileSystem(std::string_view fsType);

// The freedesktop home Trash ($XDG_DATA_HOME/Trash, default ~/.local/share/Trash), no trailing "/".
std::string TrashDir();
// Items in the Trash's files/ folder; throws RuntimeError when it cannot be read.
long TrashItemCount();

}  // namespace dorvane
