/*
 * Builds and checks the proof that a data file is the one a close wrote. ProveDataFile reads the
 * size, inode and birth time through statx on an open handle and digests the file's two ends.
 * IsClosedDataFileThere first tries the proof's own path, then every session-named file of the
 * base in the same folder. Each candidate passes a cheap lstat filter before it is opened, looked
 * at again and digested. Failures to look are kept apart from mismatches, so the caller can tell a
 * missing file from a location that cannot be read now.
 */
#include "folder/store/ClosedDataFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "core/RecordPaths.h"
#include "crypto/Sha256.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

struct Found {
    std::int64_t size = 0;
    std::uint64_t inode = 0;
    timespec birth{};
};

std::optional<Found> Look(const FileHandle& file) {
    struct statx info {};
    // Statx runs on the descriptor itself (empty path with AT_EMPTY_PATH), so the facts belong to
    // the open file and not to whatever the name points at later.
    if (SysStatx(file.Fd(), "", AT_EMPTY_PATH, STATX_SIZE | STATX_INO | STATX_BTIME, &info) != 0)
        return std::nullopt;
    Found found;
    found.size = static_cast<std::int64_t>(info.stx_size);
    found.inode = info.stx_ino;
    // Birth time stays zero when the file system does not report it, so two such files compare
    // equal on it and the other checks decide.
    if ((info.stx_mask & STATX_BTIME) != 0)
        found.birth = {static_cast<time_t>(info.stx_btime.tv_sec), static_cast<long>(info.stx_btime.tv_nsec)};
    return found;
}

std::string DigestOfEnds(const FileHandle& file, std::int64_t size) {
    // A file of at most 131072 bytes is digested whole. A larger one is digested by its first
    // 65536 bytes followed by its last 65536 bytes.
    if (size <= 2 * DigestedEnds) return Sha256(file.ReadAt(0, static_cast<std::size_t>(size)));
    const auto ends = static_cast<std::size_t>(DigestedEnds);
    return Sha256(file.ReadAt(0, ends) + file.ReadAt(size - DigestedEnds, ends));
}

bool SameBirth(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

DataFileThere IsTheFile(const std::string& path, const ClosedDataFile& proof) {
    struct stat info {};
    if (SysLstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? DataFileThere::No : DataFileThere::Unknown;
    // lstat does not follow a symbolic link, so a link standing at the name fails the regular-file
    // test and is never taken for the file.
    if (!S_ISREG(info.st_mode) || info.st_ino != proof.inode || info.st_size != proof.size)
        return DataFileThere::No;
    try {
        const FileHandle file = FileHandle::Open(path, FileHandle::Mode::Read);
        const std::optional<Found> found = Look(file);
        if (!found) return DataFileThere::Unknown;
        // Size and inode are checked again on the opened handle, because the name may have changed
        // between the lstat and the open.
        return found->size == proof.size && found->inode == proof.inode &&
                       SameBirth(found->birth, proof.birth) && DigestOfEnds(file, found->size) == proof.digest
                   ? DataFileThere::Yes
                   : DataFileThere::No;
    } catch (const RuntimeError&) {
        return DataFileThere::Unknown;
    }
}

}  // namespace

std::optional<ClosedDataFile> ProveDataFile(const std::string& path) {
    try {
        const FileHandle file = FileHandle::Open(path, FileHandle::Mode::Read);
        const std::optional<Found> found = Look(file);
        if (!found) return std::nullopt;
        return ClosedDataFile{path, found->size, found->inode, found->birth, DigestOfEnds(file, found->size)};
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

DataFileThere IsClosedDataFileThere(const ClosedDataFile& proof, const std::string& base) {
    DataFileThere there = IsTheFile(proof.path, proof);
    if (there != DataFileThere::No) return there;
    const std::string folder = DirectoryOfFile(proof.path);
    struct stat info {};
    if (SysStat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return DataFileThere::Unknown;
    std::vector<DirEntry> entries;
    try {
        entries = ListDirectory(folder);
    } catch (const RuntimeError&) {
        return DataFileThere::Unknown;
    }
    for (const DirEntry& entry : entries) {
        if (!IsSessionFileName(entry.name) || !entry.name.starts_with(base)) continue;
        const DataFileThere one = IsTheFile(folder + "/" + entry.name, proof);
        // A Yes anywhere ends the search. An Unknown is remembered but the search goes on, so a
        // later Yes still counts and a later No does not hide it.
        if (one == DataFileThere::Yes) return one;
        if (one == DataFileThere::Unknown) there = one;
    }
    return there;
}

}  // namespace dorvane
