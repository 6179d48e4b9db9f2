#pragma once
// What tells a drive from another file system mounted at its place later (a second stick, a fresh
// image, a new tmpfs). The numbers the kernel hands out again tell nothing: the device number goes
// to whatever is mounted next, and every ext4 root is inode 2. The file system's own id (statfs
// f_fsid, where it is not merely the device number) and UUID, and the drive directory's birth
// time, do.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace dorvane {

struct DriveIdentity {
    std::uint64_t device = 0;  // as numbered now: never compared, a remount may renumber it
    std::uint64_t inode = 0;   // of the drive directory
    timespec birth{};          // of the drive directory; zero where the file system keeps none
    std::uint64_t type = 0;    // statfs f_type; zero: not known (an older record)
    std::uint64_t fsid = 0;    // zero where the file system has none of its own
    std::string uuid;          // lower-case hex digits; "" where none can be read
};

// The identity of the directory drive and its file system; nullopt when drive is not a directory
// or cannot be looked at.
std::optional<DriveIdentity> DriveIdentityOf(const std::string& drive);
// Whether identity tells its file system from any other mounted at the same place: an id or a
// UUID of its own, or a birth time of the drive directory.
bool TellsDriveApart(const DriveIdentity& identity);
// Whether now is the drive recorded: every part the record holds is the same now.
bool IsRecordedDrive(const DriveIdentity& recorded, const DriveIdentity& now);

// Whether an f_fsid (its two words) is the file system's own, not zero nor the device number some
// file systems hand out in its place.
bool IsOwnFileSystemId(std::uint32_t low, std::uint32_t high, unsigned major, unsigned minor);

}  // namespace dorvane
