/*
 * Builds a drive directory's identity and compares a recorded one with a fresh one.
 * DriveIdentityOf takes inode and birth time from statx, type and f_fsid from statfs, then a UUID
 * from the kernel. It keeps the f_fsid only when IsOwnFileSystemId shows it is not a device
 * number. It asks the udev by-uuid links only when neither a kernel UUID nor an fsid came back.
 * IsRecordedDrive always compares the inode, and compares each other field only where the record
 * holds one.
 */
#include "platform/DriveIdentity.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Hex.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

// FS_IOC_GETFSUUID (Linux 6.5); older headers lack it, older kernels answer ENOTTY.
struct FsUuid {
    std::uint8_t length;
    std::uint8_t bytes[16];
};
constexpr unsigned long GetFsUuid = _IOR(0x15, 0, FsUuid);

std::string UuidFromKernel(const std::string& drive) {
    const int fd = SysOpen(drive.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    FsUuid answer{};
    const int status = SysIoctlLookUp(fd, GetFsUuid, &answer);
    SysClose(fd);
    // The reported length is capped at the 16 bytes of the array, and a failed ioctl gives an
    // empty string; the next line turns that, or an all-zero answer, into no UUID.
    const std::string uuid(reinterpret_cast<const char*>(answer.bytes),
                           status == 0 ? std::min<std::size_t>(answer.length, sizeof answer.bytes) : 0);
    return uuid.find_first_not_of('\0') == std::string::npos ? std::string() : HexText(uuid);
}

// The name udev gives the device's link in /dev/disk/by-uuid, as hex digits alone.
std::string UuidFromUdev(dev_t device) {
    const std::string folder = "/dev/disk/by-uuid";
    for (const DirEntry& entry : ListDirectoryOrNothing(folder)) {
        struct stat node {};
        // stat follows each link to its device node, whose st_rdev must be the mounted device; the
        // first link that matches gives the answer.
        if (SysStat((folder + "/" + entry.name).c_str(), &node) != 0 || !S_ISBLK(node.st_mode) ||
            node.st_rdev != device)
            continue;
        std::string hex;
        // Dashes and other non-hex characters are dropped and letters lowered, giving the
        // lower-case hex form the uuid field keeps.
        for (const char c : entry.name)
            if (std::isxdigit(static_cast<unsigned char>(c)) != 0)
                hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return hex;
    }
    return {};
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool IsZero(const timespec& t) {
    return t.tv_sec == 0 && t.tv_nsec == 0;
}

}  // namespace

bool IsOwnFileSystemId(std::uint32_t low, std::uint32_t high, unsigned major, unsigned minor) {
    if (low == 0 && high == 0) return false;
    // The kernel's encoding of a device number, which fat, exfat and others give as their id.
    const std::uint32_t encoded = (minor & 0xffu) | (major << 8) | ((minor & ~0xffu) << 12);
    // The id is the device number in either form, this encoding or makedev's, only when the high
    // word is zero; makedev's 64-bit value matches low only when it fits in 32 bits.
    return !(high == 0 && (low == encoded || low == makedev(major, minor)));
}

std::optional<DriveIdentity> DriveIdentityOf(const std::string& drive) {
    struct statx info {};
    // With AT_SYMLINK_NOFOLLOW a symlink at the drive path fails the S_ISDIR test and yields no
    // identity.
    if (SysStatx(AT_FDCWD, drive.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &info) !=
            0 ||
        !S_ISDIR(info.stx_mode))
        return std::nullopt;
    struct statfs fs {};
    if (SysStatfs(drive.c_str(), &fs) != 0) return std::nullopt;
    DriveIdentity identity;
    identity.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    identity.inode = info.stx_ino;
    // Birth stays zero when stx_mask does not report a birth time, which the comparisons read as
    // none kept.
    if ((info.stx_mask & STATX_BTIME) != 0)
        identity.birth = {static_cast<time_t>(info.stx_btime.tv_sec),
                          static_cast<long>(info.stx_btime.tv_nsec)};
    identity.type = static_cast<std::uint64_t>(fs.f_type) & 0xffffffffu;
    std::uint32_t words[2];
    static_assert(sizeof words == sizeof fs.f_fsid);
    std::memcpy(words, &fs.f_fsid, sizeof words);
    if (IsOwnFileSystemId(words[0], words[1], info.stx_dev_major, info.stx_dev_minor))
        identity.fsid = (static_cast<std::uint64_t>(words[1]) << 32) | words[0];
    identity.uuid = UuidFromKernel(drive);
    // The udev lookup is the last resort, run only when the file system gave neither a UUID nor an
    // id of its own.
    if (identity.uuid.empty() && identity.fsid == 0) identity.uuid = UuidFromUdev(identity.device);
    return identity;
}

bool TellsDriveApart(const DriveIdentity& identity) {
    return identity.fsid != 0 || !identity.uuid.empty() || !IsZero(identity.birth);
}

bool IsRecordedDrive(const DriveIdentity& recorded, const DriveIdentity& now) {
    if (now.inode != recorded.inode) return false;
    if (recorded.type != 0 && now.type != recorded.type) return false;
    if (recorded.fsid != 0 && now.fsid != recorded.fsid) return false;
    if (!recorded.uuid.empty() && now.uuid != recorded.uuid) return false;
    // A zero recorded birth matches any birth now; a non-zero one must match to the nanosecond.
    return IsZero(recorded.birth) || SameTime(now.birth, recorded.birth);
}

}  // namespace dorvane
