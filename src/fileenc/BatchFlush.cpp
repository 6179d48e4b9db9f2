#include "fileenc/BatchFlush.h"

#include <algorithm>

#include "platform/DriveFlush.h"
#include "platform/SystemCalls.h"

namespace dorvane {

void BatchFlush::Start(ParallelBlocks& pool, std::vector<FlushedFile> files) {
    files_ = std::move(files);
    failed_.assign(files_.size(), 0);
    failedDisks_.clear();
    order_.clear();

    // The last file of each disk whose fdatasync flushes the disk's cache; a batch holds files
    // of few disks, so a short list is enough.
    std::vector<std::size_t> diskFlushes;
    std::vector<dev_t> otherDisks;
    std::vector<std::size_t> alone;
    for (std::size_t k = files_.size(); k-- > 0;) {
        const dev_t device = files_[k].device;
        const auto named = std::find_if(diskFlushes.begin(), diskFlushes.end(),
                                        [&](std::size_t d) { return files_[d].device == device; });
        if (named != diskFlushes.end()) {
            order_.push_back(k);
        } else if (std::find(otherDisks.begin(), otherDisks.end(), device) != otherDisks.end()) {
            alone.push_back(k);
        } else if (FdatasyncFlushesWholeDisk(files_[k].fd)) {
            diskFlushes.push_back(k);
        } else {
            otherDisks.push_back(device);
            alone.push_back(k);
        }
    }
    writeOuts_ = order_.size();
    order_.insert(order_.end(), alone.begin(), alone.end());
    diskFlushesFrom_ = order_.size();
    order_.insert(order_.end(), diskFlushes.begin(), diskFlushes.end());
    writeOutsLeft_ = writeOuts_;
    // The pool hands jobs out in order, so a disk's flush starts only when every write-out has
    // started: waiting there for them cannot hold up one that has not.
    pool.Start(files_.size(), [this](std::size_t job) { Flush(job); });
}

void BatchFlush::Flush(std::size_t job) {
    const std::size_t k = order_[job];
    const int fd = files_[k].fd;
    if (job < writeOuts_) {
        failed_[k] = WriteOutAndWait(fd) != 0 ? 1 : 0;
        const std::lock_guard<std::mutex> lock(mutex_);
        if (--writeOutsLeft_ == 0) writtenOut_.notify_all();
        return;
    }
    if (job >= diskFlushesFrom_) {
        // The disk's cache flush covers only what reached the disk before it.
        std::unique_lock<std::mutex> lock(mutex_);
        writtenOut_.wait(lock, [this] { return writeOutsLeft_ == 0; });
    }
    if (SysFdatasync(fd) == 0) return;
    failed_[k] = 1;
    if (job >= diskFlushesFrom_) {
        const std::lock_guard<std::mutex> lock(mutex_);
        failedDisks_.push_back(files_[k].device);
    }
}

bool BatchFlush::Failed(std::size_t k) const {
    return failed_[k] != 0 ||
           std::find(failedDisks_.begin(), failedDisks_.end(), files_[k].device) != failedDisks_.end();
}

}  // namespace dorvane
