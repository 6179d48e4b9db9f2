#pragma once
// File operations with the guarantees the program relies on: renames that never replace, atomic
// replacement, exclusive creation, checks that never follow symlinks, and a small RAII file handle.
// Failures throw RuntimeError with the runtime's error number (see RuntimeError.h).

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RuntimeError.h"

namespace dorvane {

// A write that took effect (the new file has its name) whose folder could not be flushed after:
// only whether the name lasts through a crash of the system is not known.
class FolderNotFlushed : public RuntimeError {
  public:
    using RuntimeError::RuntimeError;
};

// lstat-based: a symlink is never a regular file or a directory here.
bool PathExists(const std::string& path);  // anything, a dangling symlink included
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
bool IsSymlink(const std::string& path);
std::int64_t FileLength(const std::string& path);  // of a regular file; throws otherwise

// Rename that fails with ErrFileAlreadyExists when `to` exists (renameat2 RENAME_NOREPLACE, else
// link + unlink where the file system refuses the flag).
void RenameNoReplace(const std::string& from, const std::string& to);
// The fallback of RenameNoReplace where the file system refuses the flag: link, then unlink (so
// not for directories). Never replaces.
void RenameNoReplaceByLink(const std::string& from, const std::string& to);
// The same for a directory, which cannot be linked: where the flag is refused, rename(2), which
// can replace only an empty directory.
void RenameDirectoryNoReplace(const std::string& from, const std::string& to);
// Renames path to stem + ".bad", or where that name is taken to the first free one of stem +
// ".bad1", ".bad2", ...; never replaces a file. Answers the new name.
std::string RenameAsideUnderFreeName(const std::string& path, const std::string& stem);
// Rename that replaces an existing `to` in one step (never through a symlink named by `to`): `to`
// names either its old file or `from`'s, whatever happens.
void RenameReplacing(const std::string& from, const std::string& to);
// Writes bytes to a temporary file in the same directory, fsyncs it, renames it over path and
// fsyncs the directory: path holds either the old or the new bytes, whatever happens. Only the
// last step failing throws FolderNotFlushed: path holds the new bytes then.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);
// The same, running beforeRename once the new bytes are durable beside path and before they take
// its place (a backup of the old file, say). When it throws, the new bytes are removed and path is
// left as it was.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           const std::function<void()>& beforeRename);
// Gives the regular file `from` the second name `to` (a hard link); where the file system refuses
// links, `to` becomes a durable copy instead. Never replaces an existing `to`, never follows a
// symlink named by `from`.
void LinkOrCopyFile(const std::string& from, const std::string& to);
// Gives the regular file `from` a second name (or a durable copy, as LinkOrCopyFile) beside it,
// under a fresh work-file name, and answers that path.
std::string LinkOrCopyToWorkFile(const std::string& from);
// Work files beside a file being replaced are named ".dorvane-" + 12 lower-case letters or digits
// + ".tmp". True for such a name (a bare name, no folder).
bool IsWorkFileName(std::string_view name);
void FsyncDirectory(const std::string& directory);
// The folder part of a path ("." for a bare name, "/" for a file in the root).
std::string DirectoryOfFile(const std::string& path);
// Deletes a directory entry that is not a directory (never follows a symlink).
void UnlinkFile(const std::string& path);
// Makes the new file path (never replacing, mode 0600) holding bytes, durable with its folder, for
// a record whose failure must not count as the user's operation's: planned as a whole as
// FaultKind::Bookkeeping. False, and nothing left, where any step fails.
bool WriteNewFileQuietly(const std::string& path, std::string_view bytes);

// The whole of a small system file (/proc, /sys, /etc; symlinks followed), at most limit bytes;
// nothing when it cannot be read.
std::optional<std::string> ReadSystemFile(const char* path, std::size_t limit);

// Directory entries' bare names (no "." or ".."), sorted bytewise.
struct DirEntry {
    std::string name;
    bool isDirectory = false;  // a real directory, not a symlink to one
    bool isRegular = false;
};
std::vector<DirEntry> ListDirectory(const std::string& directory);
// The same, or no entries where the directory cannot be listed: for the sweeps and repairs that
// have nothing to do in a folder they cannot read.
std::vector<DirEntry> ListDirectoryOrNothing(const std::string& directory);
// The same for a directory open as folder (left open).
std::vector<DirEntry> ListOpenDirectory(int folder);

// An open file descriptor, closed on destruction.
class FileHandle {
  public:
    enum class Mode { Read, ReadWrite, CreateExclusive, CreateOrTruncate, Append };

    FileHandle() = default;
    // Never follows a symlink in the last component; Read and ReadWrite open regular files only.
    // CreateExclusive: O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600.
    static FileHandle Open(const std::string& path, Mode mode);
    // The same, also giving the status of the regular file opened (the one read Open takes; left
    // unset for CreateExclusive).
    static FileHandle Open(const std::string& path, Mode mode, struct stat& status);
    // The same for name relative to the open directory folder (AT_FDCWD: the working directory),
    // which path names in messages.
    static FileHandle OpenAt(int folder, const char* name, const std::string& path, Mode mode,
                             struct stat& status);
    // A new read-write file in folder that has no name (O_TMPFILE, mode 0600), so nothing can leave
    // it behind; nothing when the file system cannot make one.
    static std::optional<FileHandle> OpenUnnamed(const std::string& folder);
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    std::int64_t Size() const;
    // Reads up to size bytes at offset (0-based); returns the count read (short only at the end).
    std::size_t ReadAt(std::int64_t offset, char* buffer, std::size_t size) const;
    std::string ReadAt(std::int64_t offset, std::size_t size) const;
    void WriteAt(std::int64_t offset, std::string_view bytes);
    // Writes at the current end position (sequential writers).
    void Append(std::string_view bytes);
    void Truncate(std::int64_t length);
    void Sync();      // fsync
    void SyncData();  // fdatasync
    // Starts writing the range's dirty bytes to the disk and returns without waiting for them
    // (sync_file_range); only a later Sync or SyncData says they are there.
    void StartWriteback(std::int64_t offset, std::int64_t length);
    void Close();  // reports a failing close (lost delayed write) as an error
    // Gives a file opened with OpenUnnamed the name path, in the folder it was made in; never
    // replaces what is there (ErrFileAlreadyExists).
    void LinkAs(const std::string& path) const;
    // Names left on the disk for the file (0 once it is unlinked everywhere).
    std::int64_t LinkCount() const;
    // The same file opened again, for reading or for writing (Read or ReadWrite), whatever names
    // it has or has not; its permissions are checked as they are now.
    FileHandle Reopen(Mode mode) const;
    // Whether the user may write the file, or make it writable (he owns it, or is the superuser).
    bool MayMakeWritable() const;

  private:
    explicit FileHandle(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Gives a file opened with FileHandle::OpenUnnamed in directory a fresh work-file name there and
// answers that path.
std::string LinkToWorkFile(const FileHandle& file, const std::string& directory);

}  // namespace dorvane
