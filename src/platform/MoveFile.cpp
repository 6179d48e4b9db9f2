#include "platform/MoveFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>

#include "platform/Attributes.h"
#include "platform/CopyBetween.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"
#include "platform/WorkFiles.h"

namespace dorvane {

namespace {

// Makes a rename durable; where that fails, the file goes back to its old name, so that a move
// either stands on the disk or has not happened.
void SyncRenamed(const std::string& from, const std::string& to) {
    const std::string fromFolder = DirectoryOfFile(from);
    const std::string toFolder = DirectoryOfFile(to);
    try {
        FsyncDirectory(toFolder);
        if (fromFolder != toFolder) FsyncDirectory(fromFolder);
    } catch (...) {
        // Any error: a rename that is not durable is taken back.
        try {
            RenameNoReplace(to, from);
        } catch (const RuntimeError&) {
        }
        throw;
    }
}

MoveRoute CopyAcross(const std::string& from, const std::string& to, const std::string& workPath) {
    const FileHandle source = FileHandle::Open(from, FileHandle::Mode::Read);
    struct stat info;
    if (::fstat(source.Fd(), &info) != 0) ThrowErrno(errno, "fstat " + from);
    const long attributes = (info.st_mode & S_IWUSR) ? AttrArchive : AttrArchive | AttrReadOnly;

    const std::string folder = DirectoryOfFile(to);
    std::string work = workPath;
    FileHandle copy = work.empty() ? CreateUniqueFile(folder, ".dorvane-", ".tmp", work)
                                   : FileHandle::Open(work, FileHandle::Mode::CreateExclusive);
    const FileIdentity ours = IdentityOf(copy);
    try {
        CopyBetween(source, 0, copy, 0, static_cast<std::int64_t>(info.st_size), [](std::int64_t) {});
        KillPoint("move.copied");
        SetExactFileTimes(copy, ExactFileTimes{info.st_atim, info.st_mtim});
        if (attributes & AttrReadOnly) SetFileAttributes(copy, attributes);
        copy.Sync();
        copy.Close();
        RenameNoReplace(work, to);
    } catch (...) {
        // Any error: the copy goes, and the file is where it was.
        copy = FileHandle();
        RemoveOwnFile(work, ours);
        throw;
    }
    KillPoint("move.named");
    try {
        FsyncDirectory(folder);
    } catch (...) {
        // Not durable: the copy goes, and the file is where it was.
        RemoveOwnFile(to, ours);
        throw;
    }
    return MoveRoute::Copied;
}

}  // namespace

MoveRoute MoveFileNoReplace(const std::string& from, const std::string& to, const std::string& workPath) {
    if (!IsRegularFile(from)) throw RuntimeError(ErrFileNotFound, from + " is not a regular file");
    if (SysRenameNoReplace(from.c_str(), to.c_str()) == 0) {
        SyncRenamed(from, to);
        return MoveRoute::Renamed;
    }
    int err = errno;
    // File systems that cannot honour the flag answer EINVAL (old kernels ENOSYS): a link, which
    // never replaces, then the old name goes.
    if (err == EINVAL || err == ENOSYS) {
        if (SysLink(from.c_str(), to.c_str()) == 0) {
            if (SysUnlink(from.c_str()) != 0) {
                const int unlinkErr = errno;
                SysUnlink(to.c_str());
                ThrowErrno(unlinkErr, "unlink " + from);
            }
            SyncRenamed(from, to);
            return MoveRoute::Renamed;
        }
        err = errno;
    }
    if (err == EXDEV) return CopyAcross(from, to, workPath);
    ThrowErrno(err, "rename " + from + " to " + to);
}

}  // namespace dorvane
