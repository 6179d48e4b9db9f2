/*
 * Helpers for the Private Folder commands. They name a base's data, backup and log files, and read
 * and check the folder name at a data file's head. They also classify what lies where that plain
 * folder would be, and restore the open-folder record in Process. PlainFolderOfBase joins the
 * first two steps.
 */
#include "folder/FolderCommandSteps.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>

#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "crypto/DecodeFolderName.h"
#include "fileenc/ArchiveFormat.h"
#include "folder/store/FolderFileErrors.h"
#include "folder/store/SystemFolder.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

const char* const FolderWindowCaption = "Private Folder";

namespace {

bool IsOneStoredComponent(const std::string& name) {
    // Adds a backslash ban to the member-name check.
    return IsSafeMemberName(name) && name.find('\\') == std::string::npos;
}

}  // namespace

std::string DataFileOf(const State& st, const std::string& base) {
    return JoinFolder(SettingsOf(st).PrivateFolderLocation, base + ".dat");
}

std::vector<std::string> FolderBaseFiles(const State& st, const std::string& base) {
    std::vector<std::string> files{DataFileOf(st, base),
                                   JoinFolder(SettingsOf(st).PrivateFolderLocation, base + ".old")};
    // Nine numbered backups, .ol1 to .ol9, follow .old.
    for (char digit = '1'; digit <= '9'; ++digit)
        files.push_back(JoinFolder(SettingsOf(st).PrivateFolderLocation, base + ".ol" + digit));
    files.push_back(JoinFolder(PathsOf(st).WinDir, base + ".log"));
    return files;
}

std::string ReadStoredFolderName(CipherState& cipher, const std::string& path) {
    const FileHandle in = FileHandle::Open(path, FileHandle::Mode::Read);
    const std::int64_t size = in.Size();
    if (size < 3) throw DamagedFolderFile("file too short");
    // Byte 1 holds the coded name's length less one, and the coded name starts at byte 0. So a
    // byte 1 of 20 reads bytes 0 to 20.
    const std::size_t coded = static_cast<unsigned char>(in.ReadAt(1, 1).at(0)) + 1u;
    if (static_cast<std::int64_t>(coded) > size) throw DamagedFolderFile("coded name past the end");
    std::string name = DecodeFolderName(cipher, in.ReadAt(0, coded));
    // The name becomes a path below the drive root: "..", "a/b" or "a\b" would lead elsewhere.
    if (!IsOneStoredComponent(name)) throw DamagedFolderFile("folder name is not one name");
    return name;
}

PlainFolderPlace PlainFolderPlaceOf(const State& st, const std::string& name) {
    if (!IsOneStoredComponent(name)) return PlainFolderPlace::NotPlain;
    const std::string folder = SettingsOf(st).PrivateFolderDrive + name;
    // Tested before lstat, so a system folder is reported even when absent.
    if (!IsNotSystemFolder(st, folder)) return PlainFolderPlace::SystemFolder;
    struct stat info {};
    // lstat does not follow a symlink, so a link is NotPlain. Any failure other than absence is
    // NotPlain too.
    if (SysLstat(folder.c_str(), &info) != 0)
        return errno == ENOENT ? PlainFolderPlace::Absent : PlainFolderPlace::NotPlain;
    if (!S_ISDIR(info.st_mode) || IsMountPoint(folder)) return PlainFolderPlace::NotPlain;
    return PlainFolderPlace::Removable;
}

std::string PlainFolderOfBase(State& st, const std::string& base) {
    try {
        const std::string path = DataFileOf(st, base);
        // A missing or non-regular data file, or any read error, gives "".
        if (!IsRegularFile(path)) return {};
        return SettingsOf(st).PrivateFolderDrive + ReadStoredFolderName(CipherOf(st), path);
    } catch (const RuntimeError&) {
        return {};
    }
}

bool KeepOpenWhileOnDisk(State& st, FolderUi& fui, const std::string& base, const std::string& folder) {
    Process& process = ProcessOf(st);
    if (base.empty()) return false;
    // When folder is gone, the record is cleared only if it named this base, and the caption
    // resets only if nothing stays open. Otherwise a record already held for any base wins. A free
    // record takes base as open while the folder window is active, and as left open otherwise.
    if (!folder.empty() && !IsDirectory(folder)) {
        if (process.OpenFolderFileBase == base) process.OpenFolderFileBase.clear();
        if (process.OpenFolderFileBase.empty()) fui.SetFolderWindowCaption(FolderWindowCaption);
        return false;
    }
    if (!process.OpenFolderFileBase.empty() || !process.LeftOpenFolderBase.empty()) return false;
    // A window already gone has run its leaving steps: the folder is then one left open.
    if (process.FoldersFormActive)
        process.OpenFolderFileBase = base;
    else
        process.LeftOpenFolderBase = base;
    return true;
}

}  // namespace dorvane
