/*
 * Judges an opened file's status in a fixed order and reads a trusted file through the same
 * descriptor it was judged on. ReadRecordFile opens without following a link, passes fstat's
 * result to DistrustOf, and fills in bytes only when the verdict is None. DistrustText turns a
 * verdict into the capital-letter words shown to the user.
 */
#include "platform/RecordTrust.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

// The first failing test decides, so a hard-linked file owned by another user reports OtherOwner,
// since ownership is checked before the link count.
Distrust DistrustOf(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return Distrust::NotRegular;
    if (info.st_uid != ::geteuid()) return Distrust::OtherOwner;
    if (info.st_nlink != 1) return Distrust::SecondLink;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return Distrust::WritableByOthers;
    return Distrust::None;
}

std::string DistrustText(Distrust doubt) {
    switch (doubt) {
        case Distrust::None:
            return "IS Dorvane'S OWN";
        case Distrust::NotRegular:
            return "IS NOT A REGULAR FILE";
        case Distrust::OtherOwner:
            return "IS OWNED BY ANOTHER USER";
        case Distrust::SecondLink:
            return "HAS A SECOND NAME (HARD LINK)";
        case Distrust::WritableByOthers:
            return "IS WRITABLE BY OTHER USERS";
        case Distrust::FolderWasOpen:
            return "WAS IN A FOLDER OTHER USERS COULD WRITE";
    }
    // Reached only for a value outside the enum's named members, such as one cast from a number.
    return "IS NOT Dorvane'S OWN";
}

std::optional<RecordFile> ReadRecordFile(const std::string& path, std::size_t limit) {
    // O_NONBLOCK keeps a planted pipe from blocking the open; it is refused right after.
    int fd;
    do fd = SysOpen(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return std::nullopt;
        // With O_NOFOLLOW, a symlink as the last part of path fails with ELOOP; that is reported
        // as an untrusted file rather than thrown.
        if (err == ELOOP) return RecordFile{Distrust::NotRegular, {}};
        ThrowErrno(err, "open " + path);
    }
    // Closes the descriptor on every return and throw below.
    struct Closer {
        int fd;
        ~Closer() { SysClose(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) ThrowErrno(errno, "fstat " + path);
    RecordFile record{DistrustOf(info), {}};
    if (record.doubt != Distrust::None) return record;
    // Sized by what the file holds, never by the limit alone.
    const std::size_t wanted = std::min(limit, static_cast<std::size_t>(info.st_size));
    record.bytes.resize(wanted);
    std::size_t done = 0;
    while (done < wanted) {
        const ssize_t got = SysPread(fd, record.bytes.data() + done, wanted - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ThrowErrno(errno, "read " + path);
        // A file that shrank after fstat ends the read early, and the final resize drops the
        // unread tail.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    record.bytes.resize(done);
    return record;
}

}  // namespace dorvane
