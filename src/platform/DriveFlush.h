#pragma once
// A file's data put on its disk in two halves: written out and waited for, file by file, and then
// one flush of the disk's own cache for every file written out before it. Many files then cost one
// cache flush instead of one each.

namespace dorvane {

// Writes every dirty page of the open file to its disk and waits until the disk has them, as
// fdatasync does but without the flush of the disk's cache. Failures of this or an earlier
// writeback are reported (-1 with errno, as the fault plan's fsync).
int WriteOutAndWait(int fd);

// Whether fdatasync on any file of fd's file system ends with a flush of the whole disk's cache:
// true only for the local file systems known to do so (ext2/3/4, XFS, FAT, exFAT). Elsewhere (a
// network or user-space file system, say) each file must be flushed alone.
bool FdatasyncFlushesWholeDisk(int fd);

}  // namespace dorvane
