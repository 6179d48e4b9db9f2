#pragma once
// One pattern of a batched wipe put on the disk for every file of the batch before the next is
// written. Each file's pages are written out and waited for on the flush threads; then, for each
// disk whose file system flushes the whole disk's cache on any file's fdatasync, the last file of
// that disk is flushed with fdatasync once all the others are written out, and that one cache
// flush covers them all. Files on other file systems are each flushed with fdatasync.

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "core/ParallelBlocks.h"

namespace dorvane {

struct FlushedFile {
    int fd = -1;
    dev_t device = 0;
};

class BatchFlush {
  public:
    // Starts the flush of files on pool and returns at once; the descriptors stay open and
    // untouched until pool.Wait() has returned.
    void Start(ParallelBlocks& pool, std::vector<FlushedFile> files);
    // After pool.Wait(): whether file k of the last Start may not be on its disk. When a disk's
    // cache flush fails, every file of that disk in the batch has failed.
    bool Failed(std::size_t k) const;

  private:
    void Flush(std::size_t job);

    std::vector<FlushedFile> files_;
    // Job j flushes file order_[j]: first the files written out, then those flushed alone, and
    // last the one of each disk whose fdatasync flushes that disk's cache.
    std::vector<std::size_t> order_;
    std::size_t writeOuts_ = 0;
    std::size_t diskFlushesFrom_ = 0;
    std::vector<char> failed_;
    std::vector<dev_t> failedDisks_;
    std::mutex mutex_;
    std::condition_variable writtenOut_;
    std::size_t writeOutsLeft_ = 0;
};

}  // namespace dorvane
