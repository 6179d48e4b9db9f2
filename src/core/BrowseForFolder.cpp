/*
 * Lets the user pick a folder, then checks the drive that holds it with CheckDriveOfType.
 * DriveProbeFolder picks the folder to probe: the mount point, the home directory or the folder
 * itself, whichever is a writable directory on the same device.
 */
#include "core/BrowseForFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <exception>

#include "core/Files.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "platform/DataDirs.h"
#include "platform/Drives.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

// Needs a directory on exactly this device with write and search access; an empty name fails at
// once.
bool WritableOnDevice(const std::string& folder, dev_t device) {
    struct stat info;
    return !folder.empty() && SysStat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_dev == device && SysAccess(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string DriveProbeFolder(const std::string& folder, const std::string& mountPoint) {
    struct stat info;
    // When the folder cannot be stat'ed its device is unknown, so the mount point is returned
    // untested.
    if (SysStat(folder.c_str(), &info) != 0) return mountPoint;
    std::string home;
    try {
        home = HomeDir();
    } catch (const RuntimeError&) {
    }
    // The home folder comes with its trailing "/"; every candidate is returned in one form.
    if (home.size() > 1 && home.back() == '/') home.pop_back();
    for (const std::string& candidate : {mountPoint, home, folder}) {
        if (WritableOnDevice(candidate, info.st_dev)) return candidate;
    }
    return mountPoint;
}

std::string BrowseForFolder(State& st, Ui& ui, FolderPicker& picker, const std::string& title) {
    const std::string pick = picker.PickFolder(title, DialogOf(st).BrowseFolder);
    // The raw pick becomes the next preselection, even the empty one a cancel gives.
    DialogOf(st).BrowseFolder = pick;
    if (pick.empty()) return {};

    std::string folder = pick;
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();

    std::string mountPoint;
    DriveType type = DriveUnknown;
    try {
        mountPoint = MountPointOf(folder);
        type = GetDriveType(mountPoint);
    } catch (const RuntimeError&) {
        // When either lookup fails, the type becomes DriveNoRootDir; if the mount point itself was
        // not found it stays empty, and the folder is probed.
        type = DriveNoRootDir;
    }
    const std::string probe = mountPoint.empty() ? folder : DriveProbeFolder(folder, mountPoint);
    if (CheckDriveOfType(st, ui, probe, type).empty()) return {};
    return folder;
}

}  // namespace dorvane
