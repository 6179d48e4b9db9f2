/*
 * Creates work files under random names with exclusive creation, and removes one only while the
 * device and inode at its path still match those recorded when it was made. The identity and
 * birth-time helpers look at the directory entry itself, without following symlinks.
 */
#include "platform/WorkFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>
#include <utility>

#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SecureRandom.h"
#include "platform/SystemCalls.h"

namespace dorvane {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info;
    // lstat gives a symlink's own identity; any failure, a missing entry included, gives nothing.
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

FileIdentity IdentityOf(const FileHandle& file) {
    struct stat info;
    if (::fstat(file.Fd(), &info) != 0) ThrowErrno(errno, "fstat");
    return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<timespec> BirthTimeOf(const std::string& path) {
    struct statx info {};
    if (SysStatx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info) != 0 ||
        (info.stx_mask & STATX_BTIME) == 0)
        return std::nullopt;
    return timespec{static_cast<time_t>(info.stx_btime.tv_sec), static_cast<long>(info.stx_btime.tv_nsec)};
}

bool BornBefore(const timespec& first, const timespec& second) {
    // Seconds decide first, nanoseconds only when the seconds are equal; equal times are not
    // earlier.
    return first.tv_sec != second.tv_sec ? first.tv_sec < second.tv_sec : first.tv_nsec < second.tv_nsec;
}

void RemoveOwnFile(const std::string& path, const FileIdentity& ours) {
    const auto now = IdentityOf(path);
    // Both a failed look-up and a different file return quietly without touching path.
    if (!now || *now != ours) return;
    try {
        UnlinkFile(path);
    } catch (const RuntimeError&) {
        // Left for the start-up sweep of work files.
    }
}

FileHandle CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                            std::string& path) {
    for (int attempt = 0;; ++attempt) {
        const std::string letters = SecureRandomText("abcdefghijklmnopqrstuvwxyz0123456789", 12);
        path = JoinFolder(folder, prefix + letters + suffix);
        try {
            return FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
        } catch (const RuntimeError& e) {
            // Only a name clash retries; attempts 0 to 20 give 21 tries of 36^12 possible names,
            // and then the clash error is rethrown.
            if (e.Number() != ErrFileAlreadyExists || attempt >= 20) throw;
        }
    }
}

FileHandle CreateWorkFile(const std::string& folder, std::string& path) {
    return CreateUniqueFile(folder, "~w", ".tmp", path);
}

FileHandle CreateAnonymousWorkFile(const std::string& folder) {
    // Where no unnamed file can be opened, a named one is created and unlinked at once; the open
    // handle keeps its data alive.
    if (auto unnamed = FileHandle::OpenUnnamed(folder)) return std::move(*unnamed);
    std::string path;
    FileHandle file = CreateWorkFile(folder, path);
    UnlinkFile(path);
    return file;
}

}  // namespace dorvane
