#pragma once
// Deletes many files on a few threads at once. Where the file system hands each freed block back
// to the disk (mounted with discard), an unlink waits for the disk; on several threads these waits
// overlap. Each file is looked at just before its own unlink and deleted only while it is still
// the file meant.

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ParallelBlocks.h"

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

// One deletion of many files on the threads of a pool the caller keeps for as long as its work
// lasts, so that no deletion starts threads of its own. Start hands the files to the pool and
// returns at once; Finish waits until each is over. Each file is looked at just before its own
// unlink and goes only while stillTheFile accepts it; no symlink is followed. With a filler,
// each file first takes a filler name of its name's length (KillFileUnderFillerAt), each thread
// its own variant of it, so that no two race for one name. One Start at a time per pool.
class ParallelDeletion {
  public:
    // pool: nullptr has the calling thread do it all, in Finish.
    ParallelDeletion(ParallelBlocks* pool, StillTheFileToDelete stillTheFile,
                     std::optional<std::string_view> filler = std::nullopt);
    // A deletion under way starts no further file and waits for those that have begun.
    ~ParallelDeletion();
    ParallelDeletion(const ParallelDeletion&) = delete;
    ParallelDeletion& operator=(const ParallelDeletion&) = delete;

    // paths: full paths, the caller's, kept until Finish returns. tellEach: Finish is to tell each
    // file's end as soon as it is over.
    void Start(const std::vector<const std::string*>& paths, bool tellEach);
    // Waits for every file and answers each one's end, by index. With tellEach, fileDone runs on
    // the calling thread once per file as soon as it is over, in the order the files end. Where no
    // thread of the pool takes the work, the calling thread deletes, in order. Should fileDone
    // throw, no file is started after and those under way end first.
    std::vector<FileDeletion> Finish(const std::function<void(std::size_t, FileDeletion)>& fileDone = {});
    bool Started() const { return paths_ != nullptr; }

  private:
    class EndedFiles;
    struct Run {
        std::size_t first, end;  // paths [first, end)
    };
    void PlanRuns(const std::vector<const std::string*>& paths);
    void Work(unsigned variant);

    ParallelBlocks* pool_;
    StillTheFileToDelete stillTheFile_;
    std::optional<std::string_view> filler_;
    const std::vector<const std::string*>* paths_ = nullptr;
    std::vector<FileDeletion> ends_;
    std::vector<Run> runs_;  // in the order the workers take them
    std::atomic<std::size_t> nextRun_{0};
    std::atomic<bool> stop_{false};
    bool onPool_ = false;
    bool tellEach_ = false;
    std::unique_ptr<EndedFiles> ended_;
};

// Deletes every path on up to threads threads of a pool of its own, as a ParallelDeletion does,
// and answers each file's end, by index; fileDone runs on the calling thread, once per file as
// soon as it is over.
std::vector<FileDeletion> DeleteFilesInParallel(
    const std::vector<const std::string*>& paths, const StillTheFileToDelete& stillTheFile,
    const std::function<void(std::size_t, FileDeletion)>& fileDone,
    std::optional<std::string_view> filler = std::nullopt, unsigned threads = DeletionThreads);

}  // namespace dorvane
