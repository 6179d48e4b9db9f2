/*
 * Implements the program's file operations over POSIX and Linux calls, turning failures into
 * RuntimeError through ThrowErrno and retrying calls that EINTR interrupts. Renames try the
 * no-replace rename first. Where the file system refuses the flag, they fall back to link plus
 * unlink, or to plain rename for directories. Replacements and copies write a work file beside the
 * target, sync it, then give it its name and sync the folder, removing the work file on any
 * failure so no partial file keeps a name. FileHandle owns one descriptor, is moved and never
 * copied, and its read and write helpers loop until done or the end of the file.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <limits>

#include "platform/CopyBetween.h"
#include "platform/FaultPlan.h"
#include "platform/KillPoint.h"
#include "platform/RuntimeError.h"
#include "platform/SecureRandom.h"
#include "platform/SystemCalls.h"
#include "platform/WorkFiles.h"

namespace dorvane {

namespace {

// lstat, not stat: a symlink is judged as itself, so these checks never look through it, and errno
// stays set for callers such as FileLength.
bool LStat(const std::string& path, struct stat& info) {
    return ::lstat(path.c_str(), &info) == 0;
}

// Text before the last slash: "a/b/c" gives "a/b", "c" gives ".", "/c" gives "/", and "a/b/" gives
// "a/b", since the trailing slash is the last one.
std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Skips -1, the value of a handle holding nothing, and ignores what close answers, so a destructor
// never throws.
void CloseQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

// Loops because write may take fewer bytes than asked; 10 bytes taken as 6 then 4 end after two
// passes.
void WriteAll(int fd, std::string_view bytes, const char* what) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = SysWrite(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno, what);
        }
        // A write that takes nothing would loop forever, so it is reported as a full disk.
        if (n == 0) ThrowErrno(ENOSPC, what);
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

// IsWorkFileName tests names against these same constants, so changing one changes which names it
// accepts.
constexpr std::string_view WorkFilePrefix = ".dorvane-";
constexpr std::string_view WorkFileSuffix = ".tmp";
constexpr std::string_view WorkFileLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t WorkFileRandomLength = 12;
// A clash is retried while attempt is below this, so at most 17 names are drawn (attempts 0 to
// 16).
constexpr int WorkFileAttempts = 16;

// A name for a work file beside the one being replaced; it is created exclusively, so a clash
// only means drawing again.
std::string WorkFilePath(const std::string& directory) {
    // The root gives "" so the path reads "/.dorvane-" and not "//.dorvane-"; "a/b" gives
    // "a/b/.dorvane-" plus 12 random letters plus ".tmp".
    return (directory == "/" ? "" : directory) + "/" + std::string(WorkFilePrefix) +
           SecureRandomText(WorkFileLetters, WorkFileRandomLength) + std::string(WorkFileSuffix);
}

}  // namespace

bool PathExists(const std::string& path) {
    struct stat info;
    return LStat(path, info);
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return LStat(path, info) && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return LStat(path, info) && S_ISDIR(info.st_mode);
}

bool IsSymlink(const std::string& path) {
    struct stat info;
    return LStat(path, info) && S_ISLNK(info.st_mode);
}

std::int64_t FileLength(const std::string& path) {
    struct stat info;
    // A missing path throws with lstat's errno; a symlink passes lstat but fails the S_ISREG test
    // below.
    if (!LStat(path, info)) ThrowErrno(errno, "lstat " + path);
    if (!S_ISREG(info.st_mode)) throw RuntimeError(ErrPathFileAccess, path + " is not a regular file");
    return info.st_size;
}

void RenameNoReplaceByLink(const std::string& from, const std::string& to) {
    // link() never replaces and never follows a symlink named by `from`.
    if (SysLink(from.c_str(), to.c_str()) != 0) ThrowErrno(errno, "link " + from + " to " + to);
    // Once linked, the file has both names; if `from` cannot go, `to` is removed again so only
    // `from` remains, and unlink's error, saved before the clean-up can change errno, is reported.
    if (SysUnlink(from.c_str()) != 0) {
        const int err = errno;
        SysUnlink(to.c_str());
        ThrowErrno(err, "unlink " + from);
    }
}

void RenameNoReplace(const std::string& from, const std::string& to) {
    if (SysRenameNoReplace(from.c_str(), to.c_str()) == 0) return;
    const int err = errno;
    // File systems that cannot honour the flag (NFS, some FUSE) answer EINVAL; old kernels ENOSYS.
    if (err == EINVAL || err == ENOSYS) {
        // Still never replaces, since link refuses an existing `to`.
        RenameNoReplaceByLink(from, to);
        return;
    }
    ThrowErrno(err, "rename " + from + " to " + to);
}

std::string RenameAsideUnderFreeName(const std::string& path, const std::string& stem) {
    // Enough names for any number of damaged files a user keeps, and still a bound on the loop.
    constexpr int MaxAsideNumber = 9999;
    // Tries stem.bad, then stem.bad1 up to stem.bad9999, 10000 names in all; only an existing name
    // moves on to the next number, and any other error is rethrown at once.
    for (int number = 0; number <= MaxAsideNumber; ++number) {
        const std::string aside = stem + ".bad" + (number == 0 ? std::string() : std::to_string(number));
        try {
            RenameNoReplace(path, aside);
            return aside;
        } catch (const RuntimeError& e) {
            if (e.Number() != ErrFileAlreadyExists) throw;
        }
    }
    throw RuntimeError(ErrFileAlreadyExists, "no free name to set " + path + " aside");
}

void RenameDirectoryNoReplace(const std::string& from, const std::string& to) {
    if (SysRenameNoReplace(from.c_str(), to.c_str()) == 0) return;
    const int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // A directory cannot be linked, so only rename remains; it refuses a non-empty `to`
        // directory but may replace an empty one.
        if (SysRename(from.c_str(), to.c_str()) != 0) ThrowErrno(errno, "rename " + from + " to " + to);
        return;
    }
    ThrowErrno(err, "rename " + from + " to " + to);
}

void RenameReplacing(const std::string& from, const std::string& to) {
    // One rename, so `to` is never seen missing between its old and its new file.
    if (SysRename(from.c_str(), to.c_str()) != 0) ThrowErrno(errno, "rename " + from + " to " + to);
}

std::string DirectoryOfFile(const std::string& path) {
    return DirectoryOf(path);
}

void FsyncDirectory(const std::string& directory) {
    int fd;
    // Retried on EINTR; O_DIRECTORY makes a path that is not a directory fail here rather than at
    // fsync.
    do fd = SysOpen(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowErrno(errno, "open directory " + directory);
    // Some file systems cannot sync a directory at all (EINVAL): nothing more can be done there.
    if (SysFsync(fd) != 0 && errno != EINVAL) {
        // errno is saved before close can overwrite it.
        const int err = errno;
        ::close(fd);
        ThrowErrno(err, "fsync directory " + directory);
    }
    ::close(fd);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    ReplaceFileAtomically(path, bytes, {});
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           const std::function<void()>& beforeRename) {
    // The work file lives in the target's folder so the rename stays within one file system.
    const std::string directory = DirectoryOf(path);
    std::string temp;
    FileHandle file =
        CreateUniqueFile(directory, std::string(WorkFilePrefix), std::string(WorkFileSuffix), temp);
    // Order matters: the bytes are synced and the handle closed before the rename, so the name
    // never points at data not yet on the disk, and Close can still report a lost delayed write.
    try {
        file.Append(bytes);
        file.Sync();
        file.Close();
        // Test hook between a durable work file and its rename; a crash here leaves path with its
        // old bytes and the work file beside it.
        KillPoint("replace.written");
        if (beforeRename) beforeRename();
        if (SysRename(temp.c_str(), path.c_str()) != 0) ThrowErrno(errno, "rename " + temp + " to " + path);
    } catch (...) {
        // Any error: the temporary file goes, the file it was to replace is untouched.
        file = FileHandle();
        SysUnlink(temp.c_str());
        throw;
    }
    // From here the new bytes have the name, so a later failure cannot undo the replacement.
    KillPoint("replace.renamed");
    try {
        FsyncDirectory(directory);
    } catch (const RuntimeError& e) {
        // Same number and message, but the type tells callers the replacement did happen.
        throw FolderNotFlushed(e.Number(), e.what(), e.SystemError());
    }
}

std::string LinkOrCopyToWorkFile(const std::string& from) {
    const std::string directory = DirectoryOf(from);
    // Each attempt draws a new random name; a clash draws again up to attempt 16, and any other
    // error ends the loop at once.
    for (int attempt = 0;; ++attempt) {
        const std::string work = WorkFilePath(directory);
        try {
            LinkOrCopyFile(from, work);
            return work;
        } catch (const RuntimeError& e) {
            if (e.Number() != ErrFileAlreadyExists || attempt >= WorkFileAttempts) throw;
        }
    }
}

std::string LinkToWorkFile(const FileHandle& file, const std::string& directory) {
    // Same retry as LinkOrCopyToWorkFile, naming an unnamed file through LinkAs.
    for (int attempt = 0;; ++attempt) {
        const std::string work = WorkFilePath(directory);
        try {
            file.LinkAs(work);
            return work;
        } catch (const RuntimeError& e) {
            if (e.Number() != ErrFileAlreadyExists || attempt >= WorkFileAttempts) throw;
        }
    }
}

bool IsWorkFileName(std::string_view name) {
    // A cheap length test first: 9 prefix, 12 random and 4 suffix characters make 25, so
    // ".dorvane-abc.tmp", 16 long, fails here.
    if (name.size() != WorkFilePrefix.size() + WorkFileRandomLength + WorkFileSuffix.size()) return false;
    if (!name.starts_with(WorkFilePrefix) || !name.ends_with(WorkFileSuffix)) return false;
    const std::string_view middle = name.substr(WorkFilePrefix.size(), WorkFileRandomLength);
    // Each of the 12 middle characters must be in WorkFileLetters, so an upper-case letter or a
    // dot there rejects the name.
    return middle.find_first_not_of(WorkFileLetters) == std::string_view::npos;
}

void LinkOrCopyFile(const std::string& from, const std::string& to) {
    if (SysLink(from.c_str(), to.c_str()) == 0) return;
    // errno is saved; EEXIST is not among the codes below, so an existing `to` stays an error,
    // while EXDEV, a `to` on another file system, takes the copy path.
    const int err = errno;
    // File systems without hard links answer EPERM (FAT, some FUSE) or EOPNOTSUPP; a file with as
    // many links as the file system allows answers EMLINK.
    if (err != EPERM && err != EOPNOTSUPP && err != EMLINK && err != EXDEV)
        ThrowErrno(err, "link " + from + " to " + to);

    // The source opens with O_NOFOLLOW and must be regular; the copy is created exclusively, so an
    // existing `to` still fails.
    FileHandle source = FileHandle::Open(from, FileHandle::Mode::Read);
    FileHandle copy = FileHandle::Open(to, FileHandle::Mode::CreateExclusive);
    try {
        // Passes source.Size() bytes from offset 0 to offset 0 with a callback that ignores its
        // argument; the copy is synced and closed before its folder is synced.
        CopyBetween(source, 0, copy, 0, source.Size(), [](std::int64_t) {});
        copy.Sync();
        copy.Close();
    } catch (...) {
        // Any error: no half copy is left under the new name.
        copy = FileHandle();
        SysUnlink(to.c_str());
        throw;
    }
    // Only the copy path syncs the folder; a successful link returns before this.
    FsyncDirectory(DirectoryOf(to));
}

void UnlinkFile(const std::string& path) {
    if (SysUnlink(path.c_str()) != 0) ThrowErrno(errno, "unlink " + path);
}

bool WriteNewFileQuietly(const std::string& path, std::string_view bytes) {
    // The whole record counts as one planned fault of kind Bookkeeping; the calls below are the
    // plain system calls, not the Sys wrappers.
    if (PlannedFault(FaultKind::Bookkeeping) != 0) return false;
    // O_EXCL and O_NOFOLLOW: never replaces a file and never writes through a symlink.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A failed or empty write stops the loop; the short count then makes whole false.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Whole only when every byte went and fsync succeeded.
    const bool whole = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    // The folder is synced too, so the new name survives a crash.
    const int folder = ::open(DirectoryOfFile(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool durable = folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0) ::close(folder);
    // On any failure the file this call made is removed, even when only the folder sync failed.
    if (whole && durable) return true;
    ::unlink(path.c_str());
    return false;
}

std::optional<std::string> ReadSystemFile(const char* path, std::size_t limit) {
    const int fd = SysOpen(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Their sizes often read as 0: read to the end.
    std::string text;
    char buffer[8192];
    // Reads until end of file or limit bytes, each read asking for no more than the buffer or what
    // is left: limit 10000 reads 8192, then at most 1808; limit 0 gives an empty string without
    // reading.
    while (text.size() < limit) {
        const ssize_t n = SysRead(fd, buffer, std::min(sizeof buffer, limit - text.size()));
        // Interrupted reads are retried.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            // End of file answers the text read; a real error answers nothing, even after some
            // text.
            if (n < 0) return std::nullopt;
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Reaching limit stops without looking further, so a longer file comes back cut at limit
    // bytes.
    return text;
}

namespace {

// Reads dir to its end and closes it.
std::vector<DirEntry> ReadEntries(DIR* dir, const std::string& directory) {
    std::vector<DirEntry> entries;
    for (;;) {
        // Cleared before each readdir, since a null return means both end and error, told apart
        // only by errno.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            const int err = errno;
            ::closedir(dir);
            if (err != 0) ThrowErrno(err, "read directory " + directory);
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        DirEntry item;
        item.name = name;
        unsigned char type = entry->d_type;
        // Some file systems leave d_type unknown; fstatat, not following a symlink, fills it in,
        // and if it fails both flags stay false.
        if (type == DT_UNKNOWN) {
            struct stat info;
            if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
                // Only directory and regular are kept: a symlink, FIFO or device leaves both flags
                // false.
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
            }
        }
        item.isDirectory = type == DT_DIR;
        item.isRegular = type == DT_REG;
        entries.push_back(std::move(item));
    }
    // std::string compares as unsigned bytes: one order whatever the locale.
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace

std::vector<DirEntry> ListDirectory(const std::string& directory) {
    DIR* dir = ::opendir(directory.c_str());
    // opendir failing throws; otherwise ReadEntries owns dir and closes it.
    if (!dir) ThrowErrno(errno, "open directory " + directory);
    return ReadEntries(dir, directory);
}

std::vector<DirEntry> ListOpenDirectory(int folder) {
    // A copy, since the listing closes the descriptor it reads.
    const int copy = ::dup(folder);
    if (copy < 0) ThrowErrno(errno, "open directory");
    // fdopendir takes over the copy, so the closedir in ReadEntries closes it; only when fdopendir
    // fails is the copy closed here.
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        const int error = errno;
        ::close(copy);
        ThrowErrno(error, "open directory");
    }
    // No path is known here, so messages say just "directory".
    return ReadEntries(dir, "directory");
}

std::vector<DirEntry> ListDirectoryOrNothing(const std::string& directory) {
    // Only RuntimeError, which ThrowErrno raises, becomes an empty list; any other exception
    // passes through.
    try {
        return ListDirectory(directory);
    } catch (const RuntimeError&) {
        return {};
    }
}

FileHandle FileHandle::Open(const std::string& path, Mode mode) {
    struct stat status;
    // status only receives what the fuller overload fills and is dropped.
    return Open(path, mode, status);
}

FileHandle FileHandle::Open(const std::string& path, Mode mode, struct stat& status) {
    // AT_FDCWD makes a relative path resolve from the working directory.
    return OpenAt(AT_FDCWD, path.c_str(), path, mode, status);
}

FileHandle FileHandle::OpenAt(int folder, const char* name, const std::string& path, Mode mode,
                              struct stat& status) {
    // O_NONBLOCK keeps a planted FIFO from blocking the open; it is refused right after. On the
    // regular file that is left the flag changes nothing, so it stays.
    int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    // Every mode but CreateExclusive must end on a regular file, checked after the open.
    bool mustBeRegular = true;
    bool truncate = false;
    switch (mode) {
        case Mode::Read:
            flags |= O_RDONLY;
            break;
        case Mode::ReadWrite:
            flags |= O_RDWR;
            break;
        case Mode::CreateExclusive:
            // O_EXCL opens nothing that was there, FIFO or other: the file is new, regular and
            // blocking, so there is no flag to clear after the open.
            flags = (flags & ~O_NONBLOCK) | O_RDWR | O_CREAT | O_EXCL;
            mustBeRegular = false;
            break;
        case Mode::CreateOrTruncate:
            // Truncated only once it is known to be a regular file.
            flags |= O_RDWR | O_CREAT;
            // O_TRUNC is not passed, so nothing is cut before the regular-file check passes.
            truncate = true;
            break;
        case Mode::Append:
            flags |= O_WRONLY | O_CREAT | O_APPEND;
            break;
    }
    int fd;
    // Retried on EINTR; 0600 applies only when a file is created.
    do fd = SysOpenAt(folder, name, flags, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowErrno(errno, "open " + path);
    // Wrapped before the checks, so a throw from fstat or the type test still closes the
    // descriptor.
    FileHandle handle(fd);
    if (mustBeRegular) {
        if (::fstat(fd, &status) != 0) ThrowErrno(errno, "fstat " + path);
        // A FIFO or device planted under the name, opened without blocking, is refused here.
        if (!S_ISREG(status.st_mode)) throw RuntimeError(ErrPathFileAccess, path + " is not a regular file");
    }
    // Through Truncate, so EINTR is retried and a failure throws.
    if (truncate) handle.Truncate(0);
    return handle;
}

std::optional<FileHandle> FileHandle::OpenUnnamed(const std::string& folder) {
    int fd;
    // O_TMPFILE makes a file with no name in folder; LinkAs or LinkToWorkFile can name it later.
    do fd = SysOpen(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) return FileHandle(fd);
    // File systems without unnamed files answer EOPNOTSUPP (EISDIR or EINVAL on older kernels).
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return std::nullopt;
    // Any other error, such as a missing folder, throws.
    ThrowErrno(errno, "create in " + folder);
}

FileHandle::~FileHandle() {
    // Close errors are ignored here; calling Close first is the way to learn of them.
    CloseQuietly(fd_);
}

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) {
    // -1 leaves the source empty so its destructor closes nothing.
    other.fd_ = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // A self-move would otherwise close the descriptor it keeps.
    if (this != &other) {
        CloseQuietly(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

// fstat on the descriptor, so the size follows the file even after its name changes.
std::int64_t FileHandle::Size() const {
    struct stat info;
    if (::fstat(fd_, &info) != 0) ThrowErrno(errno, "fstat");
    return info.st_size;
}

std::size_t FileHandle::ReadAt(std::int64_t offset, char* buffer, std::size_t size) const {
    // Checked before the off_t cast below.
    if (offset < 0) throw RuntimeError(ErrInvalidCall, "negative file offset");
    std::size_t done = 0;
    while (done < size) {
        // Each pread starts at offset plus what is done, so a partial read continues where it
        // stopped; the file position is not moved.
        const ssize_t n = SysPread(fd_, buffer + done, size - done,
                                   static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno, "read");
        }
        // End of file makes the count short: 100 bytes asked at offset 950 of a 1000-byte file
        // give 50.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::string FileHandle::ReadAt(std::int64_t offset, std::size_t size) const {
    if (offset < 0) throw RuntimeError(ErrInvalidCall, "negative file offset");
    // Sized by what the file holds, never by the request alone.
    const std::int64_t length = Size();
    if (offset >= length) return {};
    const auto available = static_cast<std::uint64_t>(length - offset);
    // Clamped to what lies past offset: a 100-byte file read at 90 for 1000 allocates 10 bytes,
    // not 1000.
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, available)), '\0');
    // Cut to the count read, in case the file shrank after Size.
    bytes.resize(ReadAt(offset, bytes.data(), bytes.size()));
    return bytes;
}

void FileHandle::WriteAt(std::int64_t offset, std::string_view bytes) {
    if (offset < 0) throw RuntimeError(ErrInvalidCall, "negative file offset");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = SysPwrite(fd_, bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno, "write");
        }
        // As in WriteAll, a write that takes nothing is reported as a full disk rather than
        // looping.
        if (n == 0) ThrowErrno(ENOSPC, "write");
        done += static_cast<std::size_t>(n);
    }
}

void FileHandle::Append(std::string_view bytes) {
    // The seek matters for modes without O_APPEND; with Append the kernel already writes at the
    // end.
    if (::lseek(fd_, 0, SEEK_END) < 0) ThrowErrno(errno, "seek");
    WriteAll(fd_, bytes, "write");
}

void FileHandle::Truncate(std::int64_t length) {
    if (length < 0) throw RuntimeError(ErrInvalidCall, "negative file length");
    int result;
    // Retried on EINTR.
    do result = SysFtruncate(fd_, static_cast<off_t>(length));
    while (result != 0 && errno == EINTR);
    if (result != 0) ThrowErrno(errno, "truncate");
}

void FileHandle::LinkAs(const std::string& path) const {
    if (SysLinkOpenFile(fd_, path.c_str()) != 0) ThrowErrno(errno, "link " + path);
}

std::int64_t FileHandle::LinkCount() const {
    struct stat info;
    if (::fstat(fd_, &info) != 0) ThrowErrno(errno, "fstat");
    return static_cast<std::int64_t>(info.st_nlink);
}

FileHandle FileHandle::Reopen(Mode mode) const {
    // Only the two plain modes are allowed; the others would create or truncate.
    if (mode != Mode::Read && mode != Mode::ReadWrite) throw RuntimeError(ErrInvalidCall, "reopen mode");
    // The /proc/self/fd link reaches the file even with no name left, and opening it anew gives a
    // descriptor with its own file offset.
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    int fd;
    do fd = SysOpen(path.c_str(), (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowErrno(errno, "reopen " + path);
    return FileHandle(fd);
}

bool FileHandle::MayMakeWritable() const {
    struct stat info;
    if (::fstat(fd_, &info) != 0) ThrowErrno(errno, "fstat");
    const uid_t user = ::geteuid();
    // The owner or the superuser may always chmod the file, so they count as able.
    if (user == 0 || info.st_uid == user) return true;
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    // Anyone else: access on the /proc path asks whether writing is allowed.
    return ::access(path.c_str(), W_OK) == 0;
}

void FileHandle::Sync() {
    if (SysFsync(fd_) != 0) ThrowErrno(errno, "fsync");
}

void FileHandle::SyncData() {
    if (SysFdatasync(fd_) != 0) ThrowErrno(errno, "fdatasync");
}

void FileHandle::StartWriteback(std::int64_t offset, std::int64_t length) {
    // Negative values are refused before the off_t casts; a length of 0 asks sync_file_range for
    // everything from offset to the end of the file.
    if (offset < 0 || length < 0) throw RuntimeError(ErrInvalidCall, "negative file range");
    if (SysSyncFileRange(fd_, static_cast<off_t>(offset), static_cast<off_t>(length),
                         SYNC_FILE_RANGE_WRITE) != 0)
        ThrowErrno(errno, "writeback");
}

void FileHandle::Close() {
    // Already closed or never opened: nothing to do, so Close may be called twice.
    if (fd_ < 0) return;
    const int fd = fd_;
    // Cleared before close, so even when close throws the handle is empty and the destructor never
    // closes the number again.
    fd_ = -1;
    // Linux releases the descriptor even when close fails, so it is never retried.
    if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno, "close");
}

}  // namespace dorvane
