#include "core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/WorkFileRecord.h"
#include "core/state/DialogExchange.h"
#include "core/state/Paths.h"
#include "platform/DataDirs.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SecureRandom.h"
#include "platform/SystemCalls.h"
#include "platform/WorkFiles.h"

namespace dorvane {

bool FileExistsOrThrow(const std::string& path) {
    if (path.empty()) return false;
    const auto namesNothing = [](int error) { return error == ENOENT || error == ENOTDIR; };
    struct stat info {};
    if (SysLstat(path.c_str(), &info) != 0) {
        if (namesNothing(errno)) return false;
        ThrowErrno(errno, "lstat " + path);
    }
    if (!S_ISREG(info.st_mode)) return false;
    try {
        FileHandle::Open(path, FileHandle::Mode::Read).Close();
    } catch (const RuntimeError& error) {
        // Gone since it was looked at: absent now.
        if (namesNothing(error.SystemError())) return false;
        throw;
    }
    return true;
}

bool FileSurelyAbsent(const std::string& path) {
    try {
        return !FileExistsOrThrow(path);
    } catch (const RuntimeError&) {
        return false;
    }
}

bool LocationSurelyExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && SysStat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

// As long as the filler text the start-up makes, and longer than any file name.
constexpr std::size_t FillerLength = 512;

constexpr const char* FillerAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// How many names a deletion tries before it gives up: a short name has few fillers of its
// length, and a folder may hold several of them (files "1" to "9" take 9 of the 62 one-letter
// names).
constexpr int FillerTries = 16;

// The first length characters of FillerText; a filler that is missing or too short (before the
// start-up made it) is made first, so that no deletion is ever skipped for want of one. Where that
// name is taken in the file's folder (attempt > 0), a fresh one of the same length.
std::string FillerName(State& st, std::size_t length, int attempt) {
    if (attempt > 0) return SecureRandomText(FillerAlphabet, length);
    std::string& filler = PathsOf(st).FillerText;
    if (filler.size() < length) filler = SecureRandomText(FillerAlphabet, std::max(FillerLength, length));
    return filler.substr(0, length);
}

// letter turned by variant places in FillerAlphabet (a letter outside it counts as its first).
char TurnedFillerLetter(char letter, unsigned variant) {
    const std::string_view alphabet = FillerAlphabet;
    const std::size_t at = alphabet.find(letter);
    return alphabet[((at == std::string_view::npos ? 0 : at) + variant) % alphabet.size()];
}

}  // namespace

namespace {

// A directory held open for the calls relative to it: the rename and the unlink then act in the
// same directory whatever happens to the path meanwhile, and the path is resolved once.
class DirectoryHandle {
  public:
    // O_PATH: no read right is needed, and the fault plan, which models opening files for their
    // contents, counts it as a look-up.
    explicit DirectoryHandle(const std::string& path)
        : fd_(SysOpenPath(path.c_str(), O_DIRECTORY | O_CLOEXEC)) {}
    ~DirectoryHandle() {
        if (fd_ >= 0) SysClose(fd_);
    }
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

// Never replaces: where the file system refuses the flag, a link and an unlink do it.
bool RenameInFolder(int folder, const char* from, const char* to) {
    if (SysRenameAtNoReplace(folder, from, folder, to) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (SysLinkAt(folder, from, folder, to) != 0) return false;
    if (SysUnlinkAt(folder, from, 0) == 0) return true;
    SysUnlinkAt(folder, to, 0);
    return false;
}

// Deletes a file renamed to standIn; one that will not go takes its own name back, so that it
// never vanishes under a name the user never gave it.
bool UnlinkStandInOrPutBack(int folder, const char* standIn, const char* name) {
    if (SysUnlinkAt(folder, standIn, 0) == 0) return true;
    RenameInFolder(folder, standIn, name);
    return false;
}

// The file path, held by the open directory folder under the name after slash.
bool KillFileIn(State& st, Ui& ui, int folder, const std::string& path, std::size_t slash,
                FillerRecord recording) {
    try {
        const std::string name = path.substr(slash + 1);
        struct stat info {};
        if (SysFstatAt(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
        if (!S_ISREG(info.st_mode)) return false;
        const bool recorded = !PathsOf(st).WinDir.empty() && (recording == FillerRecord::Recorded ||
                                                              DirectoryOfFile(path) == PathsOf(st).WinDir);
        std::string record;
        struct RecordEnd {
            std::string& record;
            ~RecordEnd() {
                if (!record.empty()) DropWorkFileRecord(record);
            }
        } recordEnd{record};

        std::optional<FileIdentity> identity;
        if (recorded) {
            identity = IdentityOf(path);
            if (!identity) return true;
        }
        ui.LetEventsRun();
        std::string filler;
        for (int attempt = 0;; ++attempt) {
            filler = FillerName(st, name.size(), attempt);
            // The stand-in name is recorded first, so that a kill between the rename and the
            // deletion leaves nothing the next start does not finish.
            if (recorded)
                record = RecordWorkFile(PathsOf(st).WinDir, path.substr(0, slash + 1) + filler, *identity);
            if (RenameInFolder(folder, name.c_str(), filler.c_str())) break;
            if (errno != EEXIST || attempt + 1 == FillerTries) return false;
            if (!record.empty()) DropWorkFileRecord(std::exchange(record, std::string()));
        }
        if (!record.empty()) KillPoint("kill-file.renamed");
        ui.LetEventsRun();
        if (!UnlinkStandInOrPutBack(folder, filler.c_str(), name.c_str())) return false;
        ui.LetEventsRun();
        return true;
    } catch (const RuntimeError&) {
        return !PathExists(path);
    }
}

}  // namespace

bool KillFileSafe(State& st, Ui& ui, const std::string& path, FillerRecord recording) {
    try {
        const auto slash = path.rfind('/');
        if (slash == std::string::npos || slash + 1 == path.size()) return !PathExists(path);
        const DirectoryHandle folder(slash == 0 ? std::string("/") : path.substr(0, slash));
        if (folder.Fd() < 0) return errno == ENOENT;
        return KillFileIn(st, ui, folder.Fd(), path, slash, recording);
    } catch (const RuntimeError&) {
        return !PathExists(path);
    }
}

bool KillFileSafeAt(State& st, Ui& ui, int folder, const std::string& path, FillerRecord recording) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return !PathExists(path);
    return KillFileIn(st, ui, folder, path, slash, recording);
}

bool KillFileUnderFillerAt(int folder, const char* name, std::string_view filler, unsigned variant) {
    const std::size_t length = std::strlen(name);
    try {
        std::string stand(filler.substr(0, length));
        if (variant != 0 && length != 0 && stand.size() == length)
            stand.back() = TurnedFillerLetter(stand.back(), variant);
        for (int attempt = 0;; ++attempt) {
            if (stand.size() < length) stand = SecureRandomText(FillerAlphabet, length);
            if (RenameInFolder(folder, name, stand.c_str())) break;
            if (errno != EEXIST || attempt + 1 == FillerTries) return false;
            stand.clear();
        }
        return UnlinkStandInOrPutBack(folder, stand.c_str(), name);
    } catch (const RuntimeError&) {
        return false;  // no fresh name could be drawn: nothing was renamed
    }
}

namespace {

constexpr const char* CdromMessage = "\n\nERROR:  CDROM DRIVE !";
constexpr const char* RamDiskMessage = "\n\nWARNING:  RAM DISK !";
constexpr const char* DiskFullMessage = "\n\nERROR:  DISK FULL !";
constexpr const char* NotReadyMessage = "\n\nERROR:  DISK NOT READY !";

constexpr const char* ProbeName = "~a1b2c3d4e5f6g7h8.tmp";
constexpr const char* ProbeBytes = "A\r\n";

// A probe an earlier version left (killed between writing and removing it) holds exactly the
// probe's bytes: that one is ours and goes. Any other file of that name is the user's and stays.
void RemoveLeftoverProbe(const std::string& path) {
    try {
        if (!IsRegularFile(path) || FileLength(path) != 3) return;
        if (FileHandle::Open(path, FileHandle::Mode::Read).ReadAt(0, 4) != ProbeBytes) return;
        UnlinkFile(path);
    } catch (const RuntimeError&) {
    }
}

}  // namespace

void ProbeWriteFile(const std::string& folder) {
    if (folder.empty()) throw RuntimeError(ErrPathNotFound);
    RemoveLeftoverProbe(JoinFolder(folder, ProbeName));
    // A file without a name: no kill can leave it at the root of the user's drive.
    if (std::optional<FileHandle> unnamed = FileHandle::OpenUnnamed(folder)) {
        unnamed->Append(ProbeBytes);
        unnamed->Close();
        return;
    }
    // Where the file system has no unnamed files, a named probe recorded in the data folder before
    // it exists: what a kill leaves, the next start removes. It goes, with its record, at the end.
    RecordedWorkFile probe(WinDir(), folder, "~", ".tmp");
    probe.File().Append(ProbeBytes);
    probe.File().Close();
}

std::string CheckDriveOfType(State& st, Ui& ui, const std::string& root, DriveType type) {
    if (type == DriveCdRom) {
        if (DialogOf(st).AllowCdromDrive) {
            DialogOf(st).AllowCdromDrive = false;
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
        // The message alone cannot tell a read-only mount from a missing right: the system's
        // reason follows it.
        ShowMessage(st, ui,
                    e.Number() == ErrDiskFull ? DiskFullMessage
                                              : NotReadyMessage + ("\n" + UCase(ReasonText(e)) + " !"));
    }
    return {};
}

std::string CheckDrive(State& st, Ui& ui, const std::string& root) {
    DriveType type = DriveUnknown;
    try {
        type = GetDriveType(root);
    } catch (const RuntimeError&) {
    }
    return CheckDriveOfType(st, ui, root, type);
}

long QueryRecycleBin() {
    try {
        return TrashItemCount();
    } catch (const RuntimeError&) {
        return 1;
    }
}

}  // namespace dorvane
