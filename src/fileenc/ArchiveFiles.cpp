/*
 * File helpers for the archive engine. They join folders and names, tell files apart by device and
 * inode, create and remove work files, copy byte ranges between descriptors, map failures to
 * runtime error numbers and pace event-loop turns during long work. RemoveOwnFile needs the
 * FileIdentity taken when the file was made, so it deletes only that same entry.
 */
#include "fileenc/ArchiveFiles.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "crypto/CryptoErrors.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

void AddTrailingSlash(std::string& folder) {
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
}

std::string JoinFolder(std::string folder, const std::string& name) {
    AddTrailingSlash(folder);
    return folder + name;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info;
    // Any lstat failure, including a missing file, gives nullopt rather than an error.
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

FileIdentity IdentityOf(const FileHandle& file) {
    struct stat info;
    if (::fstat(file.Fd(), &info) != 0) ThrowErrno(errno, "fstat");
    return FileIdentity{info.st_dev, info.st_ino};
}

void RemoveOwnFile(const std::string& path, const FileIdentity& ours) {
    const auto now = IdentityOf(path);
    // A path that is gone or now names another inode is left alone.
    if (!now || *now != ours) return;
    try {
        UnlinkFile(path);
    } catch (const std::exception&) {
        // Left for the start-up sweep of work files.
    }
}

FileHandle CreateWorkFile(const std::string& folder, std::string& path) {
    // Each clash with an existing name draws a fresh name; after 21 clashes (attempts 0 to 20) the
    // error is thrown.
    for (int attempt = 0;; ++attempt) {
        unsigned char random[9];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            ThrowErrno(errno, "getrandom");
        std::string name = "~w";
        // 256 is a multiple of 32, so r & 31 picks each of the 32 characters equally often: 9
        // characters give 45 random bits.
        for (unsigned char r : random) name.push_back("abcdefghijklmnopqrstuvwxyz012345"[r & 31]);
        path = folder + name + ".tmp";
        try {
            return FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
        } catch (const RuntimeError& e) {
            if (e.Number() != ErrFileAlreadyExists || attempt >= 20) throw;
        }
    }
}

FileHandle CreateAnonymousWorkFile(const std::string& folder) {
    // Where the folder cannot hold an unnamed file, a named one is made and unlinked at once; the
    // open handle keeps its data alive.
    if (auto unnamed = FileHandle::OpenUnnamed(folder)) return std::move(*unnamed);
    std::string path;
    FileHandle file = CreateWorkFile(folder, path);
    UnlinkFile(path);
    return file;
}

void CopyBetween(const FileHandle& from, std::int64_t fromOffset, FileHandle& to, std::int64_t toOffset,
                 std::int64_t length, const std::function<void(std::int64_t)>& progress) {
    // 4 MiB parts: 10 MiB is copied as 4, 4 and 2 MiB, with progress called after each.
    constexpr std::int64_t PartSize = 4 << 20;
    std::int64_t done = 0;
    bool kernelCopy = true;
    std::vector<char> buffer;
    while (done < length) {
        const std::int64_t want = std::min(PartSize, length - done);
        std::int64_t copied = 0;
        if (kernelCopy) {
            loff_t in = fromOffset + done;
            loff_t out = toOffset + done;
            const ssize_t n = SysCopyFileRange(from.Fd(), &in, to.Fd(), &out, static_cast<std::size_t>(want));
            // The kernel may copy fewer bytes than asked; the loop continues from the new done.
            if (n > 0) {
                copied = n;
            } else if (n == 0) {
                // Zero bytes from a nonempty request means the source ended before fromOffset +
                // length.
                throw RuntimeError(ErrInputPastEnd, "work file shorter than expected");
            } else if (errno == EINTR) {
                continue;
            } else if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                       errno == EBADF) {
                // The fallback stays on for all later parts, and the part that failed is retried
                // through the buffer.
                kernelCopy = false;  // file systems that cannot: copy through memory
                continue;
            } else {
                ThrowErrno(errno, "copy");
            }
        } else {
            buffer.resize(static_cast<std::size_t>(want));
            const std::size_t n = from.ReadAt(fromOffset + done, buffer.data(), buffer.size());
            if (n != buffer.size()) throw RuntimeError(ErrInputPastEnd, "work file shorter than expected");
            to.WriteAt(toOffset + done, std::string_view(buffer.data(), n));
            copied = static_cast<std::int64_t>(n);
        }
        done += copied;
        progress(done);
    }
}

long ErrorNumberOf(const std::exception& e) {
    if (const auto* runtime = dynamic_cast<const RuntimeError*>(&e)) return runtime->Number();
    // bad_alloc maps to the out-of-memory number; any other exception maps to the device I/O
    // number.
    if (dynamic_cast<const std::bad_alloc*>(&e)) return ErrOutOfMemory;
    return ErrDeviceIo;
}

void EventPacer::Turn() {
    const auto now = std::chrono::steady_clock::now();
    // last_ starts at the clock's epoch, so the first Turn always runs.
    if (now - last_ < std::chrono::milliseconds(20)) return;
    last_ = now;
    ui_.LetEventsRun();
}

void EventPacer::TurnNow() {
    // Resets the 20 ms window, so a Turn right after it does nothing.
    last_ = std::chrono::steady_clock::now();
    ui_.LetEventsRun();
}

}  // namespace dorvane
