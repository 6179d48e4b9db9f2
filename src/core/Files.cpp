#include "core/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

#include "core/Messages.h"
#include "core/Text.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"
#include "platform/SecureRandom.h"
#include "platform/WorkFiles.h"

namespace dorvane {

int FileExists(const std::string& path) {
    try {
        if (path.empty() || !IsRegularFile(path)) return 0;
        FileHandle file = FileHandle::Open(path, FileHandle::Mode::Read);
        file.Close();
        return -1;
    } catch (const std::exception&) {
        return 0;
    }
}

int FolderExists(const std::string& path) {
    if (path.empty() || mkdir(path.c_str(), 0700) != 0) return -1;
    return rmdir(path.c_str()) == 0 ? 0 : -1;
}

bool LocationExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

// As long as the filler text the start-up makes, and longer than any file name.
constexpr std::size_t FillerLength = 512;

// The first length characters of FillerText; a filler that is missing or too short (before the
// start-up made it) is made first, so that no deletion is ever skipped for want of one.
std::string FillerName(State& st, std::size_t length) {
    std::string& filler = st.Paths.FillerText;
    if (filler.size() < length)
        filler = SecureRandomText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                                  std::max(FillerLength, length));
    return filler.substr(0, length);
}

}  // namespace

bool KillFileSafe(State& st, Ui& ui, const std::string& path) {
    try {
        if (!PathExists(path)) return true;
        if (!IsRegularFile(path)) return false;
        const auto slash = path.rfind('/');
        if (slash == std::string::npos) return false;
        const std::string fillerPath = path.substr(0, slash + 1) + FillerName(st, path.size() - slash - 1);

        ui.LetEventsRun();
        RenameNoReplace(path, fillerPath);
        ui.LetEventsRun();
        try {
            UnlinkFile(fillerPath);
        } catch (const std::exception&) {
            // The file must not vanish under a name the user never gave it.
            try {
                RenameNoReplace(fillerPath, path);
            } catch (const std::exception&) {
            }
            return false;
        }
        ui.LetEventsRun();
        return true;
    } catch (const std::exception&) {
        return !PathExists(path);
    }
}

namespace {

constexpr const char* CdromMessage = "\n\nERROR:  CDROM DRIVE !";
constexpr const char* RamDiskMessage = "\n\nWARNING:  RAM DISK !";
constexpr const char* DiskFullMessage = "\n\nERROR:  DISK FULL !";
constexpr const char* NotReadyMessage = "\n\nERROR:  DISK NOT READY !";

// A removal that fails once (a busy or flaky medium) is tried again, so that the probe is not left
// at the root of the user's drive; the error of the second try is the one thrown.
void RemoveProbe(const std::string& probe) {
    try {
        UnlinkFile(probe);
    } catch (const std::exception&) {
        UnlinkFile(probe);
    }
}

}  // namespace

void ProbeWriteFile(const std::string& folder) {
    if (folder.empty()) throw RuntimeError(ErrPathNotFound);
    std::string probe;
    FileHandle file = CreateUniqueFile(folder, "~", ".tmp", probe);
    try {
        file.Append("A\r\n");
        file.Close();
    } catch (...) {
        try {
            RemoveProbe(probe);
        } catch (const std::exception&) {
        }
        throw;
    }
    RemoveProbe(probe);
}

std::string CheckDriveOfType(State& st, Ui& ui, const std::string& root, DriveType type) {
    if (type == DriveCdRom) {
        if (st.Dialog.AllowCdromDrive != 0) {
            st.Dialog.AllowCdromDrive = 0;
            return root;
        }
        ShowMessage(st, ui, CdromMessage);
        return {};
    }
    if (type == DriveRamDisk) {
        ShowMessage(st, ui, RamDiskMessage);
        return root;
    }
    try {
        ProbeWriteFile(root);
        return root;
    } catch (const RuntimeError& e) {
        // A full floppy is still a good place to read from: the first disk of a backup set fills
        // its floppy to the last byte.
        if (e.Number() == ErrDiskFull && type == DriveRemovable && IsFloppySized(root)) return root;
        // The Part's line alone cannot tell a read-only mount from a missing right: the system's
        // reason follows it.
        ShowMessage(st, ui, e.Number() == ErrDiskFull ? DiskFullMessage
                                                      : NotReadyMessage + ("\n" + UCase(ReasonText(e)) + " !"));
    } catch (const std::exception&) {
        ShowMessage(st, ui, NotReadyMessage);
    }
    return {};
}

std::string CheckDrive(State& st, Ui& ui, const std::string& root) {
    DriveType type = DriveUnknown;
    try {
        type = GetDriveType(root);
    } catch (const std::exception&) {
    }
    return CheckDriveOfType(st, ui, root, type);
}

long QueryRecycleBin() {
    try {
        return TrashItemCount();
    } catch (const std::exception&) {
        return 1;
    }
}

}  // namespace dorvane
