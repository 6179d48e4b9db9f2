/*
 * Builds the list of drives the chooser offers and applies its start and OK rules to the
 * PrivateFolderDrive setting. DriveChoices drops mount entries by kernel file-system type and by
 * system tree, then gives each drive a trailing slash so that duplicates and the saved setting
 * compare as plain strings. It asks the writable predicate last. CurrentDriveChoices feeds it this
 * machine's mount table, home folder and WritableFolder.
 */
#include "folder/tools/DriveChoices.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <exception>

#include "core/Files.h"
#include "core/StateParts.h"
#include "core/state/Settings.h"
#include "platform/DataDirs.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

constexpr std::size_t MountTableLimit = 4 * 1024 * 1024;

// File systems of the kernel's own, which hold no user's files.
bool KernelFileSystem(std::string_view fsType) {
    static constexpr std::array<std::string_view, 21> kinds{
        "proc",       "sysfs",   "devtmpfs",    "devpts",   "cgroup", "cgroup2",    "mqueue",
        "securityfs", "debugfs", "tracefs",     "pstore",   "bpf",    "configfs",   "fusectl",
        "hugetlbfs",  "autofs",  "binfmt_misc", "efivarfs", "nsfs",   "rpc_pipefs", "selinuxfs"};
    return std::find(kinds.begin(), kinds.end(), fsType) != kinds.end();
}

// True when path is tree itself or lies under it: "/sysfoo" is not below "/sys", because the byte
// after the prefix must be '/'.
bool Below(const std::string& path, std::string_view tree) {
    return path.size() >= tree.size() && path.compare(0, tree.size(), tree) == 0 &&
           (path.size() == tree.size() || path[tree.size()] == '/');
}

bool SystemTree(const std::string& mountPoint) {
    // Checked before the loop, so media mounted under /run/media escape the /run exclusion.
    if (Below(mountPoint, "/run/media")) return false;
    for (const std::string_view tree : {"/proc", "/sys", "/dev", "/run"})
        if (Below(mountPoint, tree)) return true;
    return false;
}

std::string WithSlash(std::string folder) {
    AddTrailingSlash(folder);
    return folder;
}

}  // namespace

std::vector<std::string> DriveChoices(std::string_view mountInfo, const std::string& home,
                                      const std::function<bool(const std::string&)>& writable) {
    std::vector<std::string> choices;
    // The home folder goes first, so a mount point equal to it is later skipped as a duplicate.
    if (!home.empty()) choices.push_back(WithSlash(home));
    for (const MountEntry& entry : ParseMountInfo(mountInfo)) {
        if (KernelFileSystem(entry.fsType) || SystemTree(entry.mountPoint)) continue;
        const std::string drive = WithSlash(entry.mountPoint);
        // A mount point listed twice, as with stacked mounts, is offered once.
        if (std::find(choices.begin(), choices.end(), drive) != choices.end()) continue;
        // The predicate is reached only after the cheap filters, so it is never asked about kernel
        // or system mounts.
        if (writable(drive)) choices.push_back(drive);
    }
    return choices;
}

bool WritableFolder(const std::string& folder) {
    struct stat info;
    struct statvfs fs;
    // All three must hold: the path is a directory, its file system is not read-only, and this
    // process may write and search it.
    return SysStat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::statvfs(folder.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) == 0 &&
           SysAccess(folder.c_str(), W_OK | X_OK) == 0;
}

std::vector<std::string> CurrentDriveChoices() {
    std::string home;
    // A missing home folder only loses the first choice; the mounts are still listed.
    try {
        home = HomeDir();
    } catch (const RuntimeError&) {
    }
    const auto table = ReadSystemFile("/proc/self/mountinfo", MountTableLimit);
    // An unreadable mount table becomes empty text, leaving at most the home folder.
    return DriveChoices(table ? *table : std::string(), home, &WritableFolder);
}

std::size_t DriveChooserStart(State& st, Ui& ui, const std::vector<std::string>& choices) {
    const std::string saved = WithSlash(SettingsOf(st).PrivateFolderDrive);
    const auto found = std::find(choices.begin(), choices.end(), saved);
    if (found != choices.end()) return static_cast<std::size_t>(found - choices.begin());
    ui.ShowInfoBox("", RuntimeErrorText(ErrDeviceUnavailable));
    // With no choices the setting is left as it was, and 0 names no entry.
    if (!choices.empty()) SettingsOf(st).PrivateFolderDrive = choices.front();
    return 0;
}

void DriveChooserOk(State& st, Ui& ui, const std::string& chosen) {
    const std::string drive = CheckDrive(st, ui, chosen);
    // An empty answer from CheckDrive is a refusal, so the old drive stays.
    if (!drive.empty()) SettingsOf(st).PrivateFolderDrive = drive;
}

}  // namespace dorvane
