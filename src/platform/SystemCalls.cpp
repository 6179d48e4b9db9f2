/*
 * Wraps the program's file system calls so that each asks the fault plan before the real call; a
 * planned fault makes the wrapper return -1 with errno set to the planned error, just as a real
 * failure would. Calls are grouped by fault kind (reads, writes, syncs, renames, links, unlinks,
 * look-ups, permissions), so one planned kind fails every call in its group. SysClose alone
 * consults no plan.
 */
#include "platform/SystemCalls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/FaultPlan.h"

#ifndef RENAME_NOREPLACE
// Passed as renameat2's flags so that the call fails when the target name exists instead of
// replacing it.
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace dorvane {

namespace {

// true (errno set) when the plan fails this call.
bool Planned(FaultKind kind) {
    // PlannedFault gives 0 when this call is to go through; any other value is the errno to
    // report.
    const int error = PlannedFault(kind);
    if (error == 0) return false;
    errno = error;
    return true;
}

}  // namespace

int SysOpen(const char* path, int flags, mode_t mode) {
    if (Planned(FaultKind::Open)) return -1;
    return ::open(path, flags, mode);
}

int SysOpenAt(int folder, const char* name, int flags, mode_t mode) {
    if (Planned(FaultKind::Open)) return -1;
    return ::openat(folder, name, flags, mode);
}

ssize_t SysRead(int fd, void* buffer, std::size_t size) {
    if (Planned(FaultKind::Read)) return -1;
    return ::read(fd, buffer, size);
}

ssize_t SysPread(int fd, void* buffer, std::size_t size, off_t offset) {
    if (Planned(FaultKind::Read)) return -1;
    return ::pread(fd, buffer, size, offset);
}

ssize_t SysWrite(int fd, const void* buffer, std::size_t size) {
    if (Planned(FaultKind::Write)) return -1;
    return ::write(fd, buffer, size);
}

ssize_t SysPwrite(int fd, const void* buffer, std::size_t size, off_t offset) {
    if (Planned(FaultKind::Write)) return -1;
    return ::pwrite(fd, buffer, size, offset);
}

int SysFsync(int fd) {
    if (Planned(FaultKind::Fsync)) return -1;
    return ::fsync(fd);
}

int SysSyncFileRange(int fd, off_t offset, off_t length, unsigned int flags) {
    // Counted as an Fsync, so a plan that fails syncs fails this call too.
    if (Planned(FaultKind::Fsync)) return -1;
    return ::sync_file_range(fd, offset, length, flags);
}

int SysFdatasync(int fd) {
    if (Planned(FaultKind::Fsync)) return -1;
    return ::fdatasync(fd);
}

int SysRename(const char* from, const char* to) {
    if (Planned(FaultKind::Rename)) return -1;
    return ::rename(from, to);
}

int SysRenameNoReplace(const char* from, const char* to) {
    if (Planned(FaultKind::Rename)) return -1;
#ifdef SYS_renameat2
    // renameat2 is reached through syscall with AT_FDCWD for both paths, so relative paths resolve
    // against the working directory.
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE));
#else
    // Without a syscall number for renameat2 in the headers, nothing is renamed and the caller
    // sees ENOSYS.
    errno = ENOSYS;
    return -1;
#endif
}

int SysRenameAtNoReplace(int fromFolder, const char* from, int toFolder, const char* to) {
    if (Planned(FaultKind::Rename)) return -1;
#ifdef SYS_renameat2
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, RENAME_NOREPLACE));
#else
    errno = ENOSYS;
    return -1;
#endif
}

int SysLinkAt(int fromFolder, const char* from, int toFolder, const char* to) {
    if (Planned(FaultKind::Link)) return -1;
    // Flags 0: a symlink named by from gets the new name itself; its target is not followed.
    return ::linkat(fromFolder, from, toFolder, to, 0);
}

int SysLink(const char* from, const char* to) {
    if (Planned(FaultKind::Link)) return -1;
    return ::link(from, to);
}

int SysLinkOpenFile(int fd, const char* to) {
    if (Planned(FaultKind::Link)) return -1;
    char from[32];
    // /proc/self/fd/N names the open file; 32 bytes hold the 14-character prefix, any int and the
    // terminator.
    std::snprintf(from, sizeof from, "/proc/self/fd/%d", fd);
    // AT_SYMLINK_FOLLOW makes linkat link the file that the descriptor link leads to, not the link
    // itself.
    return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

int SysUnlink(const char* path) {
    if (Planned(FaultKind::Unlink)) return -1;
    return ::unlink(path);
}

int SysUnlinkAt(int folder, const char* name, int flags) {
    if (Planned(FaultKind::Unlink)) return -1;
    return ::unlinkat(folder, name, flags);
}

int SysFtruncate(int fd, off_t length) {
    if (Planned(FaultKind::Truncate)) return -1;
    return ::ftruncate(fd, length);
}

ssize_t SysCopyFileRange(int from, loff_t* fromOffset, int to, loff_t* toOffset, std::size_t size) {
    // The || stops at a planned read fault, so the write kind is asked only when no read fault was
    // planned.
    if (Planned(FaultKind::Read) || Planned(FaultKind::Write)) return -1;
    return ::copy_file_range(from, fromOffset, to, toOffset, size, 0);
}

int SysOpenPath(const char* path, int flags) {
    if (Planned(FaultKind::Status)) return -1;
    // O_PATH is added here, so callers pass only their other flags.
    return ::open(path, flags | O_PATH);
}

int SysRemoveRecord(const char* path) {
    // The same unlink as SysUnlink, but under its own fault kind, so plans can fail these removals
    // apart from the user's.
    if (Planned(FaultKind::Bookkeeping)) return -1;
    return ::unlink(path);
}

int SysMkdir(const char* path, mode_t mode) {
    if (Planned(FaultKind::MakeFolder)) return -1;
    return ::mkdir(path, mode);
}

int SysRmdir(const char* path) {
    if (Planned(FaultKind::RemoveFolder)) return -1;
    return ::rmdir(path);
}

int SysStat(const char* path, struct stat* info) {
    if (Planned(FaultKind::Status)) return -1;
    return ::stat(path, info);
}

int SysLstat(const char* path, struct stat* info) {
    if (Planned(FaultKind::Status)) return -1;
    return ::lstat(path, info);
}

int SysFstat(int fd, struct stat* info) {
    if (Planned(FaultKind::Status)) return -1;
    return ::fstat(fd, info);
}

int SysFstatAt(int folder, const char* name, struct stat* info, int flags) {
    if (Planned(FaultKind::Status)) return -1;
    return ::fstatat(folder, name, info, flags);
}

int SysStatx(int folder, const char* path, int flags, unsigned int mask, struct statx* info) {
    if (Planned(FaultKind::Status)) return -1;
    return ::statx(folder, path, flags, mask, info);
}

int SysStatfs(const char* path, struct statfs* info) {
    if (Planned(FaultKind::Status)) return -1;
    return ::statfs(path, info);
}

int SysAccess(const char* path, int mode) {
    if (Planned(FaultKind::Status)) return -1;
    return ::access(path, mode);
}

int SysChmod(const char* path, mode_t mode) {
    if (Planned(FaultKind::Permissions)) return -1;
    return ::chmod(path, mode);
}

int SysFchmod(int fd, mode_t mode) {
    if (Planned(FaultKind::Permissions)) return -1;
    return ::fchmod(fd, mode);
}

int SysFutimens(int fd, const timespec times[2]) {
    if (Planned(FaultKind::Permissions)) return -1;
    return ::futimens(fd, times);
}

int SysClose(int fd) {
    return ::close(fd);
}

int SysIoctlLookUp(int fd, unsigned long request, void* answer) {
    // Any ioctl request through here is treated as a look-up.
    if (Planned(FaultKind::Status)) return -1;
    return ::ioctl(fd, request, answer);
}

}  // namespace dorvane
