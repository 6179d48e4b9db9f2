#include "folder/store/ParallelDeletion.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/Files.h"
#include "folder/store/OpenDirectory.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

FileDeletion DeleteOne(OpenDirectory& directory, std::size_t index, const std::string& path,
                       const StillTheFileToDelete& stillTheFile,
                       const std::optional<std::string_view>& filler) noexcept {
    try {
        const auto [at, name] = directory.Of(path);
        struct stat info {};
        if (SysFstatAt(at, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? FileDeletion::Gone : FileDeletion::LookFailed;
        if (!stillTheFile(index, info)) return FileDeletion::NotTheFile;
        if (filler)
            return KillFileUnderFillerAt(at, name, *filler) ? FileDeletion::Deleted : FileDeletion::Failed;
        return SysUnlinkAt(at, name, 0) == 0 || errno == ENOENT ? FileDeletion::Deleted
                                                                : FileDeletion::Failed;
    } catch (const std::exception&) {
        return FileDeletion::LookFailed;  // out of memory before the unlink: nothing was touched
    }
}

// The files' ends as the workers hand them over, for the calling thread to report.
class EndedFiles {
  public:
    void Add(std::size_t index) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ended_.push_back(index);
        }
        added_.notify_one();
    }
    // Waits for at least one more, and takes every one there is.
    std::vector<std::size_t> Take() {
        std::unique_lock<std::mutex> lock(mutex_);
        added_.wait(lock, [this] { return !ended_.empty(); });
        std::vector<std::size_t> taken;
        taken.swap(ended_);
        return taken;
    }

  private:
    std::mutex mutex_;
    std::condition_variable added_;
    std::vector<std::size_t> ended_;
};

}  // namespace

std::vector<FileDeletion> DeleteFilesInParallel(
    const std::vector<const std::string*>& paths, const StillTheFileToDelete& stillTheFile,
    const std::function<void(std::size_t, FileDeletion)>& fileDone, std::optional<std::string_view> filler,
    unsigned threads) {
    std::vector<FileDeletion> ends(paths.size(), FileDeletion::Failed);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    EndedFiles ended;
    const auto work = [&] {
        OpenDirectory directory;  // each worker its own: files of one directory follow one another
        while (!stop.load(std::memory_order_relaxed)) {
            const std::size_t i = next.fetch_add(1);
            if (i >= paths.size()) return;
            ends[i] = DeleteOne(directory, i, *paths[i], stillTheFile, filler);
            ended.Add(i);
        }
    };
    std::vector<std::jthread> workers;  // last: joined before what they use goes
    for (unsigned t = 0; t < threads && t < paths.size(); ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the threads already started do the work
        }
    }
    if (workers.empty()) {
        OpenDirectory directory;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            ends[i] = DeleteOne(directory, i, *paths[i], stillTheFile, filler);
            if (fileDone) fileDone(i, ends[i]);
        }
        return ends;
    }
    try {
        for (std::size_t reported = 0; reported < paths.size();) {
            for (const std::size_t i : ended.Take()) {
                if (fileDone) fileDone(i, ends[i]);
                ++reported;
            }
        }
    } catch (...) {
        // No file is started once the caller has given up; those under way end first.
        stop.store(true);
        throw;
    }
    return ends;
}

}  // namespace dorvane
