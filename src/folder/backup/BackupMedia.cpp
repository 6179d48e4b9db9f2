/*
 * Gives the backup workers the real drives. It classifies a folder's drive, finds free space, and
 * records a folder as a device plus a path below its mount, so the same folder can be found again
 * after that device is mounted somewhere else. Device-to-mount matching comes from
 * /proc/self/mountinfo, read afresh on each use. A place with device 0 means no mount matched, and
 * FolderNow then checks the plain path.
 */
#include "folder/backup/BackupMedia.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>
#include <exception>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

// The most that is read of the mount table, 64 MiB. A table that cannot be read gives an empty
// list, and then no place gets a device.
constexpr std::size_t MountTableLimit = 64u << 20;

std::vector<MountEntry> MountTable() {
    const auto text = ReadSystemFile("/proc/self/mountinfo", MountTableLimit);
    return text ? ParseMountInfo(*text) : std::vector<MountEntry>{};
}

std::uint64_t DeviceOf(const MountEntry& entry) {
    return static_cast<std::uint64_t>(makedev(entry.major, entry.minor));
}

// Matches only on a path-component boundary: "/mnt/usb" holds "/mnt/usb/x" but not "/mnt/usb2",
// and "/" holds every path.
bool Holds(const std::string& mountPoint, const std::string& path) {
    if (mountPoint == "/") return true;
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

DriveType SystemBackupMedia::TypeOf(const std::string& folder) {
    try {
        return GetDriveType(MountPointOf(folder));
    } catch (const RuntimeError&) {
        return DriveNoRootDir;
    }
}

bool SystemBackupMedia::IsFloppySized(const std::string& folder) {
    return ::dorvane::IsFloppySized(folder);
}

MediaPlace SystemBackupMedia::PlaceOf(const std::string& folder) {
    MediaPlace place;
    place.folder = folder;
    // The folder is resolved through symlinks first, so the device and mount matched are those of
    // the real location. If resolving fails, the place keeps only the folder.
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) return place;
    const std::string path = resolved;
    std::free(resolved);
    struct stat info;
    if (SysStat(path.c_str(), &info) != 0) return place;
    const std::uint64_t device = static_cast<std::uint64_t>(info.st_dev);
    // The innermost mount of the folder's own device that holds it.
    const MountEntry* best = nullptr;
    const std::vector<MountEntry> table = MountTable();
    for (const MountEntry& entry : table) {
        // With ">=", a later table entry of the same length wins over an earlier one for the same
        // mount point.
        if (DeviceOf(entry) == device && Holds(entry.mountPoint, path) &&
            (best == nullptr || entry.mountPoint.size() >= best->mountPoint.size())) {
            best = &entry;
        }
    }
    if (best == nullptr) return place;
    place.device = device;
    // For mount "/media/key" and path "/media/key/backups", below is "backups". For mount "/" it
    // is the path without its leading slash.
    place.below = best->mountPoint == "/" ? path.substr(1) : path.substr(best->mountPoint.size());
    while (!place.below.empty() && place.below.front() == '/') place.below.erase(0, 1);
    return place;
}

std::optional<std::string> SystemBackupMedia::FolderNow(const MediaPlace& place) {
    if (place.device == 0) {
        if (IsDirectory(place.folder)) return place.folder;
        return std::nullopt;
    }
    // Takes the first mounted directory of the recorded device, so a disk now mounted at a
    // different point still gives its folder.
    for (const MountEntry& entry : MountTable()) {
        if (DeviceOf(entry) != place.device) continue;
        if (!IsDirectory(entry.mountPoint)) continue;
        if (place.below.empty()) return entry.mountPoint;
        return JoinFolder(entry.mountPoint, place.below);
    }
    return std::nullopt;
}

// The walk up stops at "/" or "."; for "/media/key/new/sub" with only "/media/key" existing, the
// free bytes are those of "/media/key".
std::optional<std::uint64_t> SystemBackupMedia::FreeBytes(const std::string& folder) {
    // A folder not yet made on this disk is on the drive of its nearest existing parent.
    std::string existing = folder;
    while (!IsDirectory(existing) && existing != "/" && existing != ".") existing = DirectoryOfFile(existing);
    try {
        return ::dorvane::FreeBytes(existing);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

// Removable drives go the floppy way only when floppy-sized. Fixed and remote drives are disks,
// and every other type, including DriveNoRootDir from a failed TypeOf, is Invalid.
BackupRoad BackupRoadOf(DriveType type, bool floppySized) {
    switch (type) {
        case DriveRemovable:
            return floppySized ? BackupRoad::Floppy : BackupRoad::Disk;
        case DriveFixed:
        case DriveRemote:
            return BackupRoad::Disk;
        default:
            return BackupRoad::Invalid;
    }
}

}  // namespace dorvane
