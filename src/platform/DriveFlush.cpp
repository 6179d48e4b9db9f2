/*
 * Splits making data durable into a writeback wait per file and one shared flush of the disk's
 * cache, and tells from the file system type whether fdatasync already flushes the whole disk.
 */
#include "platform/DriveFlush.h"

#include <fcntl.h>
#include <sys/vfs.h>

#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

// statfs f_type values.
constexpr unsigned long Ext2Ext3Ext4 = 0xEF53;
constexpr unsigned long Xfs = 0x58465342;
constexpr unsigned long Fat = 0x4d44;
constexpr unsigned long ExFat = 0x2011BAB0;

}  // namespace

int WriteOutAndWait(int fd) {
    return SysSyncFileRange(fd, 0, 0,
                            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

bool FdatasyncFlushesWholeDisk(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    // Only the low 32 bits count, so a magic number that a signed f_type sign-extends still equals
    // its constant; a failed fstatfs answers false.
    switch (static_cast<unsigned long>(fs.f_type) & 0xffffffffu) {
        case Ext2Ext3Ext4:
        case Xfs:
        case Fat:
        case ExFat:
            return true;
        default:
            return false;
    }
}

}  // namespace dorvane
