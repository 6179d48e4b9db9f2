#pragma once
// The file system calls of the program, each consulting the fault plan first (see FaultPlan.h).
// They behave as the calls they are named after: -1 with errno set on failure. Only the platform
// layer and the few engine helpers that need a raw descriptor call these; everything else uses
// FileSystem.h.

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>

namespace dorvane {

int SysOpen(const char* path, int flags, mode_t mode = 0);
int SysOpenAt(int folder, const char* name, int flags, mode_t mode = 0);
ssize_t SysRead(int fd, void* buffer, std::size_t size);
ssize_t SysPread(int fd, void* buffer, std::size_t size, off_t offset);
ssize_t SysWrite(int fd, const void* buffer, std::size_t size);
ssize_t SysPwrite(int fd, const void* buffer, std::size_t size, off_t offset);
int SysFsync(int fd);
int SysFdatasync(int fd);
// sync_file_range; the fault plan counts it as an fsync.
int SysSyncFileRange(int fd, off_t offset, off_t length, unsigned int flags);
int SysRename(const char* from, const char* to);
// renameat2 with RENAME_NOREPLACE (ENOSYS where the kernel has no such call).
int SysRenameNoReplace(const char* from, const char* to);
// The same relative to open directories.
int SysRenameAtNoReplace(int fromFolder, const char* from, int toFolder, const char* to);
int SysLink(const char* from, const char* to);
// linkat without following a symlink named by from.
int SysLinkAt(int fromFolder, const char* from, int toFolder, const char* to);
// Gives the open file fd (an unnamed one, say) the name to: linkat through /proc/self/fd.
int SysLinkOpenFile(int fd, const char* to);
int SysUnlink(const char* path);
int SysUnlinkAt(int folder, const char* name, int flags);
int SysFtruncate(int fd, off_t length);
// copy_file_range: a read of one file and a write of the other, so either may fail.
ssize_t SysCopyFileRange(int from, loff_t* fromOffset, int to, loff_t* toOffset, std::size_t size);
// open with O_PATH: a look-up that needs no read right, planned as FaultKind::Status.
int SysOpenPath(const char* path, int flags);
// unlink of a record or journal of ours whose removal is no step of the user's operation (one left
// behind is harmless: the next start drops it), planned as FaultKind::Bookkeeping.
int SysRemoveRecord(const char* path);
int SysMkdir(const char* path, mode_t mode);
int SysRmdir(const char* path);
// Look-ups, planned as FaultKind::Status.
int SysStat(const char* path, struct stat* info);
int SysLstat(const char* path, struct stat* info);
int SysFstat(int fd, struct stat* info);
int SysFstatAt(int folder, const char* name, struct stat* info, int flags);
int SysStatx(int folder, const char* path, int flags, unsigned int mask, struct statx* info);
int SysAccess(const char* path, int mode);
// statfs, a look-up too.
int SysStatfs(const char* path, struct statfs* info);
// Permissions and times, planned as FaultKind::Permissions.
int SysChmod(const char* path, mode_t mode);
int SysFchmod(int fd, mode_t mode);
int SysFutimens(int fd, const timespec times[2]);
// Never planned: what reaches it was only read, or was synced and checked before.
int SysClose(int fd);

// Questions to a file system about itself (the drive identity's FS_IOC_GETFSUUID): a look-up,
// planned as FaultKind::Status.
int SysIoctlLookUp(int fd, unsigned long request, void* answer);

}  // namespace dorvane
