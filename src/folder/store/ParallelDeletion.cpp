#include "folder/store/ParallelDeletion.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

#include "core/Files.h"
#include "platform/OpenDirectory.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

FileDeletion DeleteOne(OpenDirectory& directory, std::size_t index, const std::string& path,
                       const StillTheFileToDelete& stillTheFile,
                       const std::optional<std::string_view>& filler, unsigned variant) noexcept {
    try {
        const auto [at, name] = directory.Of(path);
        struct stat info {};
        if (SysFstatAt(at, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? FileDeletion::Gone : FileDeletion::LookFailed;
        if (!stillTheFile(index, info)) return FileDeletion::NotTheFile;
        if (filler)
            return KillFileUnderFillerAt(at, name, *filler, variant) ? FileDeletion::Deleted
                                                                     : FileDeletion::Failed;
        return SysUnlinkAt(at, name, 0) == 0 || errno == ENOENT ? FileDeletion::Deleted
                                                                : FileDeletion::Failed;
    } catch (const std::exception&) {
        return FileDeletion::LookFailed;  // out of memory before the unlink: nothing was touched
    }
}

std::string_view ParentOf(const std::string& path) {
    return std::string_view(path.data(), std::min(path.size(), path.rfind('/')));
}

}  // namespace

// The files' ends as the workers hand them over, for the calling thread to report. The caller is
// woken once a few have ended, not for each: a wake-up costs more than an unlink.
class ParallelDeletion::EndedFiles {
  public:
    void Add(std::size_t index) {
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ended_.push_back(index);
            wake = ended_.size() == wanted_;
        }
        if (wake) added_.notify_one();
    }
    // Waits until a few more have ended (all that are left, when fewer are), and takes every one
    // there is.
    std::vector<std::size_t> Take(std::size_t left) {
        constexpr std::size_t FilesAWake = 16;
        std::unique_lock<std::mutex> lock(mutex_);
        wanted_ = std::min(left, FilesAWake);
        added_.wait(lock, [this] { return ended_.size() >= wanted_; });
        std::vector<std::size_t> taken;
        taken.swap(ended_);
        return taken;
    }

  private:
    std::mutex mutex_;
    std::condition_variable added_;
    std::vector<std::size_t> ended_;
    std::size_t wanted_ = 1;
};

ParallelDeletion::ParallelDeletion(ParallelBlocks* pool, StillTheFileToDelete stillTheFile,
                                   std::optional<std::string_view> filler)
    : pool_(pool), stillTheFile_(std::move(stillTheFile)), filler_(filler) {}

ParallelDeletion::~ParallelDeletion() {
    stop_.store(true);
    if (onPool_) pool_->Abandon();
}

void ParallelDeletion::Work(unsigned variant) {
    OpenDirectory directory;  // each worker its own: the files of a run share their directory
    const std::vector<const std::string*>& paths = *paths_;
    for (;;) {
        const std::size_t r = nextRun_.fetch_add(1);
        if (r >= runs_.size()) return;
        for (std::size_t i = runs_[r].first; i < runs_[r].end; ++i) {
            if (stop_.load(std::memory_order_relaxed)) return;
            ends_[i] = DeleteOne(directory, i, *paths[i], stillTheFile_, filler_, variant);
            if (tellEach_) ended_->Add(i);
        }
    }
}

// Each unlink and rename holds its directory's lock: workers deleting side by side in one
// directory spin on it. The files go in runs of one directory each, taken in turns across the
// directories (the first run of each, then the second of each, ...), so that workers side by side
// are mostly in different directories; a folder of one directory is shared out in runs all the same.
void ParallelDeletion::PlanRuns(const std::vector<const std::string*>& paths) {
    constexpr std::size_t RunFiles = 16;
    struct Planned {
        std::size_t turn;  // the run's number within its stretch of files of one directory
        Run run;
    };
    // Stretch by stretch; the sort below keeps that order within each turn.
    std::vector<Planned> planned;
    planned.reserve(paths.size() / RunFiles + 1);
    for (std::size_t first = 0; first < paths.size();) {
        const std::string_view parent = ParentOf(*paths[first]);
        std::size_t end = first + 1;
        while (end < paths.size() && ParentOf(*paths[end]) == parent) ++end;
        for (std::size_t at = first, turn = 0; at < end; at += RunFiles, ++turn)
            planned.push_back({turn, {at, std::min(end, at + RunFiles)}});
        first = end;
    }
    std::stable_sort(planned.begin(), planned.end(),
                     [](const Planned& a, const Planned& b) { return a.turn < b.turn; });
    runs_.clear();
    runs_.reserve(planned.size());
    for (const Planned& p : planned) runs_.push_back(p.run);
}

void ParallelDeletion::Start(const std::vector<const std::string*>& paths, bool tellEach) {
    paths_ = &paths;
    ends_.assign(paths.size(), FileDeletion::Failed);
    PlanRuns(paths);
    nextRun_.store(0);
    stop_.store(false);
    tellEach_ = tellEach;
    if (tellEach_ && !ended_) ended_ = std::make_unique<EndedFiles>();
    // A batch this small would wake no worker: Finish deletes it on the calling thread.
    const std::size_t workers = pool_ == nullptr ? 0 : std::min<std::size_t>(pool_->Threads(), paths.size());
    onPool_ = workers > ParallelBlocks::InlineJobs;
    if (onPool_) pool_->Start(workers, [this](std::size_t k) { Work(static_cast<unsigned>(k)); });
}

std::vector<FileDeletion> ParallelDeletion::Finish(
    const std::function<void(std::size_t, FileDeletion)>& fileDone) {
    const std::vector<const std::string*>& paths = *paths_;
    if (!onPool_) {
        OpenDirectory directory;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            ends_[i] = DeleteOne(directory, i, *paths[i], stillTheFile_, filler_, 0);
            if (tellEach_ && fileDone) fileDone(i, ends_[i]);
        }
    } else {
        try {
            for (std::size_t reported = 0; tellEach_ && reported < paths.size();) {
                for (const std::size_t i : ended_->Take(paths.size() - reported)) {
                    if (fileDone) fileDone(i, ends_[i]);
                    ++reported;
                }
            }
        } catch (...) {
            // No file is started once the caller has given up; those under way end first.
            stop_.store(true);
            pool_->Abandon();
            onPool_ = false;
            paths_ = nullptr;
            throw;
        }
        pool_->Wait();
        onPool_ = false;
    }
    paths_ = nullptr;
    return std::move(ends_);
}

std::vector<FileDeletion> DeleteFilesInParallel(
    const std::vector<const std::string*>& paths, const StillTheFileToDelete& stillTheFile,
    const std::function<void(std::size_t, FileDeletion)>& fileDone, std::optional<std::string_view> filler,
    unsigned threads) {
    // Too few files to wake a worker: no thread is started for them.
    std::optional<ParallelBlocks> pool;
    if (std::min<std::size_t>(threads, paths.size()) > ParallelBlocks::InlineJobs) pool.emplace(threads);
    ParallelDeletion deletion(pool ? &*pool : nullptr, stillTheFile, filler);  // ends before the pool
    deletion.Start(paths, true);
    return deletion.Finish(fileDone);
}

}  // namespace dorvane
