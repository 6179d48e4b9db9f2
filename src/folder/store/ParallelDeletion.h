#pragma once
// Deletes many files on a few threads at once. Where the file system hands each freed block back
// to the disk (mounted with discard), an unlink waits for the disk; on several threads these waits
// overlap. Each file is looked at just before its own unlink and deleted only while it is still
// the file meant.

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane {

enum class FileDeletion {
    Deleted,     // unlinked, or gone by the time of the unlink
    Gone,        // nothing at the path when it was looked at
    NotTheFile,  // the look showed another file: left as it is
    LookFailed,  // the look itself failed (errno other than ENOENT): left as it is
    Failed,      // the unlink failed: the file is still there
};

// Whether the entry just looked at (lstat) is still the file at paths[index]. Runs on the worker
// threads, several at once.
using StillTheFileToDelete = std::function<bool(std::size_t index, const struct stat& info)>;

// Threads a deletion runs on. On a disk that waits for each discard, eight took 0.75-0.8 of the
// time four took to delete 6000 small files; more gained little but cost processor time.
inline constexpr unsigned DeletionThreads = 8;

// Deletes every path (full paths, the caller's, kept until the call returns; no symlink is
// followed) on up to threads threads and answers each file's end, by index. fileDone runs on the
// calling thread, once per file as soon as it is over, in the order the files end. Where no thread
// can be started, the calling thread deletes. With a filler, each file first takes a filler name
// of its name's length (KillFileUnderFillerAt), so that its entry no longer shows the name.
std::vector<FileDeletion> DeleteFilesInParallel(
    const std::vector<const std::string*>& paths, const StillTheFileToDelete& stillTheFile,
    const std::function<void(std::size_t, FileDeletion)>& fileDone,
    std::optional<std::string_view> filler = std::nullopt, unsigned threads = DeletionThreads);

}  // namespace dorvane
