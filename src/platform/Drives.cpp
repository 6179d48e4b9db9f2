/*
 * Finds the mount that holds a path and classifies it. FindMount resolves the path to an existing
 * directory and takes the deepest matching line of /proc/self/mountinfo. When that mount point is
 * not on the directory's device, it climbs parent by parent while the device stays the same.
 * GetDriveType asks the mount's type name first, then the statfs magic number, and only then the
 * removable flags under /sys/dev/block. The remaining functions are small queries on statvfs,
 * statx, the device's sector count and the home Trash folder.
 */
#include "platform/Drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/XdgDirs.h"

namespace dorvane {

namespace {

// Far more than any mount table or /sys attribute holds.
constexpr std::size_t PseudoFileLimit = 64u << 20;

// Decodes the \ooo escapes the kernel writes for blanks, tabs, line feeds and backslashes.
std::string DecodeMountField(std::string_view field) {
    std::string decoded;
    decoded.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs three octal digits after the backslash, the first no higher than 3 so
        // the value fits a byte; a shorter or malformed one is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            // For example, \040 gives 0*64 + 4*8 + 0 = 32, a blank.
            decoded += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                         (field[i + 3] - '0'));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = line.find(' ', start);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        // Runs of blanks yield no empty fields, so field indexes count only real fields.
        if (stop > start) fields.push_back(line.substr(start, stop - start));
        start = stop + 1;
    }
    return fields;
}

std::string ParentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // For example, "/mnt/usb" gives "/mnt", and "/mnt" or a name without a slash gives "/".
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// GCC 12 at -O2 reports the short literal assignments below as overlapping copies (a known false
// positive of its string inlining); the code is plain std::string use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
// The absolute, resolved directory that holds path (path itself when it is a directory). A path
// that does not exist yet is held by its nearest existing ancestor.
std::string ResolvedDirectory(const std::string& path) {
    // An empty path stands for the working directory.
    std::string candidate = path.empty() ? "." : path;
    for (;;) {
        if (char* resolved = ::realpath(candidate.c_str(), nullptr)) {
            std::string result = resolved;
            std::free(resolved);
            struct stat info;
            // A path that resolves to a file is held by the directory it is in.
            if (::stat(result.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) result = ParentOf(result);
            return result;
        }
        if (candidate == "." || candidate == "/") return "/";  // not even the working directory resolves
        // Trailing slashes are stripped before the search, so "new/dir/" climbs to "new" and
        // "new/" to ".".
        const auto slash = WithoutTrailingSlashes(candidate).rfind('/');
        if (slash == std::string::npos)
            candidate = ".";
        else if (slash == 0)
            candidate = "/";
        else
            candidate = candidate.substr(0, slash);
    }
}
#pragma GCC diagnostic pop

bool IsUnder(const std::string& path, const std::string& mountPoint) {
    if (mountPoint == "/") return true;
    // The boundary check keeps "/mnt/usb" from holding "/mnt/usb2".
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

struct Mount {
    std::string point;  // without trailing "/" (except the root)
    std::optional<MountEntry> entry;
};

Mount FindMount(const std::string& path) {
    const std::string dir = ResolvedDirectory(path);
    Mount found{"/", std::nullopt};
    if (const auto table = ReadSystemFile("/proc/self/mountinfo", PseudoFileLimit)) {
        // Among the mounts that hold dir, the longest mount point wins, so /home beats / for a
        // path under /home.
        for (const MountEntry& entry : ParseMountInfo(*table)) {
            // Later lines are mounted over earlier ones at the same place: the last one wins.
            if (IsUnder(dir, entry.mountPoint) &&
                (!found.entry || entry.mountPoint.size() >= found.point.size())) {
                found = {entry.mountPoint, entry};
            }
        }
    }
    // The device numbers settle what the table cannot (a mount it does not show, or no table):
    // climb while the parent is on the same device.
    struct stat dirInfo, mountInfo;
    // Climbing runs only when dir can be examined and the table's mount point cannot be, or lies
    // on another device; otherwise the table's answer stands.
    if (::stat(dir.c_str(), &dirInfo) == 0 &&
        (::stat(found.point.c_str(), &mountInfo) != 0 || mountInfo.st_dev != dirInfo.st_dev)) {
        std::string current = dir;
        // For example, with dir /a/b/c on a device that /a also has but / does not, the climb
        // stops at /a.
        while (current != found.point && current != "/") {
            const std::string parent = ParentOf(current);
            struct stat parentInfo;
            if (::stat(parent.c_str(), &parentInfo) != 0 || parentInfo.st_dev != dirInfo.st_dev) break;
            current = parent;
        }
        // A point found by climbing has no table line, so its entry is dropped and the type falls
        // back to statfs.
        if (current != found.point) found = {current, std::nullopt};
    }
    return found;
}

DriveType DriveTypeOfMagic(long magic) {
    // Only the low 32 bits are compared, as the magic numbers are 32-bit values.
    switch (static_cast<unsigned long>(magic) & 0xFFFFFFFFul) {
        case 0x9660:
            return DriveCdRom;  // iso9660
        case 0x15013346:
            return DriveCdRom;  // udf
        case 0x01021994:
            return DriveRamDisk;  // tmpfs
        case 0x858458F6:
            return DriveRamDisk;  // ramfs
        case 0x6969:
            return DriveRemote;  // nfs
        case 0x517B:
            return DriveRemote;  // smbfs
        case 0xFF534D42:
            return DriveRemote;  // cifs
        case 0xFE534D42:
            return DriveRemote;  // smb3
        default:
            return DriveUnknown;
    }
}

bool SysfsFlagSet(const std::string& path) {
    const auto text = ReadSystemFile(path.c_str(), PseudoFileLimit);
    // A flag counts as set only when the file reads and starts with '1'.
    return text && !text->empty() && (*text)[0] == '1';
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    // id parent major:minor root mount-point options [optional fields...] - fs-type source options
    std::vector<MountEntry> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const auto fields = SplitFields(text.substr(start, end - start));
        start = end + 1;
        // The optional fields start at index 6 and end at a lone "-", whose next field is the file
        // system type.
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        // Lines with too few fields, or nothing after the "-", are skipped.
        if (fields.size() < 6 || separator + 1 >= fields.size()) continue;
        unsigned major = 0, minor = 0;
        const std::string device(fields[2]);
        char* rest = nullptr;
        // The device field must be exactly digits, a colon and digits, such as "8:1" giving 8 and
        // 1; anything else skips the line.
        major = static_cast<unsigned>(std::strtoul(device.c_str(), &rest, 10));
        if (*rest != ':') continue;
        minor = static_cast<unsigned>(std::strtoul(rest + 1, &rest, 10));
        if (*rest != '\0') continue;
        entries.push_back({DecodeMountField(fields[4]), std::string(fields[separator + 1]), major, minor});
    }
    return entries;
}

DriveType DriveTypeOfFileSystem(std::string_view fsType) {
    if (fsType == "iso9660" || fsType == "udf") return DriveCdRom;
    if (fsType == "tmpfs" || fsType == "ramfs") return DriveRamDisk;
    // Only these exact names count as remote; other fuse types are left to the device test.
    for (const std::string_view remote :
         {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "afs", "ceph"}) {
        if (fsType == remote) return DriveRemote;
    }
    return DriveUnknown;
}

bool IsMountPoint(const std::string& path) {
    struct statx entry {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &entry) != 0) return false;
    // The mount-root attribute counts only when the kernel lists it in the attributes mask;
    // otherwise the device comparison decides.
    if ((entry.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
        (entry.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)
        return true;
    std::string parent = path;
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    const std::size_t slash = parent.rfind('/');
    // The parent of "/mnt/usb/" is "/mnt", of "/x" is "/", and of a bare name is ".".
    parent = slash == std::string::npos ? "." : slash == 0 ? "/" : parent.substr(0, slash);
    struct stat above {};
    if (::stat(parent.c_str(), &above) != 0) return false;
    // A bind mount of the same device gives equal numbers here, which the attribute test above
    // covers where the kernel reports it.
    return entry.stx_dev_major != major(above.st_dev) || entry.stx_dev_minor != minor(above.st_dev);
}

std::string MountPointOf(const std::string& path) {
    std::string point = FindMount(path).point;
    AddTrailingSlash(point);
    return point;
}

DriveType GetDriveType(const std::string& root) {
    struct stat info;
    if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return DriveNoRootDir;

    const Mount mount = FindMount(root);
    // The type name from the table decides first; the statfs magic number answers only when the
    // name is unknown or there is no table line.
    DriveType type = mount.entry ? DriveTypeOfFileSystem(mount.entry->fsType) : DriveUnknown;
    if (type == DriveUnknown) {
        struct statfs fs;
        if (::statfs(root.c_str(), &fs) == 0) type = DriveTypeOfMagic(static_cast<long>(fs.f_type));
    }
    if (type != DriveUnknown) return type;

    // A partition has no removable flag of its own: its disk, one level up, has.
    const std::string device =
        "/sys/dev/block/" + std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
    if (SysfsFlagSet(device + "/removable") || SysfsFlagSet(device + "/../removable")) return DriveRemovable;
    return DriveFixed;
}

bool IsFloppySized(const std::string& path) {
    // The /sys size counts 512-byte sectors, so any device of at most 2880 sectors, 1,474,560
    // bytes, counts as floppy-sized.
    constexpr unsigned long FloppySectors = 2880;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    const std::string device =
        "/sys/dev/block/" + std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
    const auto text = ReadSystemFile((device + "/size").c_str(), PseudoFileLimit);
    if (!text) return false;
    char* end = nullptr;
    const unsigned long sectors = std::strtoul(text->c_str(), &end, 10);
    // At least one digit must have been read, and a device of size zero is not floppy-sized.
    return end != text->c_str() && sectors > 0 && sectors <= FloppySectors;
}

std::uint64_t FreeBytes(const std::string& root) {
    struct statvfs fs;
    int result;
    do result = ::statvfs(root.c_str(), &fs);
    while (result != 0 && errno == EINTR);
    if (result != 0) ThrowErrno(errno, "statvfs " + root);
    // The fragment size is the unit of f_bavail; f_bsize stands in when it is zero.
    const std::uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    std::uint64_t bytes;
    // A product that overflows 64 bits saturates at the largest value instead of wrapping.
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(fs.f_bavail), unit, &bytes)) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return bytes;
}

std::string TrashDir() {
    return XdgBaseDir("XDG_DATA_HOME", ".local/share") + "/Trash";
}

long TrashItemCount() {
    // Every entry of files/ counts as one item, whether file or folder.
    return static_cast<long>(ListDirectory(TrashDir() + "/files").size());
}

}  // namespace dorvane
