#pragma once
// A small fixed set of worker threads that run the jobs of one batch (compressing or expanding
// independent 16000-byte blocks, enciphering chunks). A batch is started, the caller may prepare the
// next one meanwhile, and Wait takes part in what is left and returns when every job is done, so
// results stay in the caller's order. One batch at a time.
//
// Only as many workers are woken as the batch has jobs, and a batch of one or two jobs is left to
// Wait on the calling thread: waking a sleeping thread costs more than such a job.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dorvane {

class ParallelBlocks {
  public:
    // threads = 0: DefaultThreads(). Where the system starts fewer threads (none, even), the
    // ones started do the work, and Wait does what no thread takes.
    explicit ParallelBlocks(unsigned threads = 0);
    // Waits for a batch still running.
    ~ParallelBlocks();
    ParallelBlocks(const ParallelBlocks&) = delete;
    ParallelBlocks& operator=(const ParallelBlocks&) = delete;

    // Starts job(0) .. job(count - 1), each once, on the worker threads, and returns at once.
    void Start(std::size_t count, std::function<void(std::size_t)> job);
    // Takes part in the jobs not yet started, then waits for the rest. The first exception a job
    // threw is rethrown here; the jobs after it are not started.
    void Wait();
    // Lets no further job of the batch start and waits for those running; errors are dropped.
    // For leaving a scope whose buffers the jobs use.
    void Abandon() noexcept;
    bool Busy() const { return busy_; }
    unsigned Threads() const { return static_cast<unsigned>(workers_.size()); }

    // One per processor, at most 8; DORVANE_WORKERS (1 to 64) overrides it, so that runs with
    // different counts can be compared. The count never changes what a batch computes.
    static unsigned DefaultThreads();
    // Batches of this many jobs or fewer wake no worker: Wait runs them on the calling thread.
    static constexpr std::size_t InlineJobs = 2;

    void Run(std::size_t count, std::function<void(std::size_t)> job) {
        Start(count, std::move(job));
        Wait();
    }

  private:
    void Work();
    void TakeJobs(std::unique_lock<std::mutex>& lock);
    void AwaitStarted(std::unique_lock<std::mutex>& lock);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::function<void(std::size_t)> job_;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    std::size_t started_ = 0;
    std::size_t finished_ = 0;
    unsigned long generation_ = 0;
    bool stop_ = false;
    bool busy_ = false;
    std::exception_ptr error_;
};

// Abandons the pool's batch when the scope is left by an exception, so no job outlives the
// buffers it writes to.
class BatchGuard {
  public:
    explicit BatchGuard(ParallelBlocks& pool) : pool_(pool) {}
    ~BatchGuard() {
        if (pool_.Busy()) pool_.Abandon();
    }
    BatchGuard(const BatchGuard&) = delete;
    BatchGuard& operator=(const BatchGuard&) = delete;

  private:
    ParallelBlocks& pool_;
};

// Runs batches in two buffers by turns: while one batch is worked on the threads (start), the next
// is read (read returns false when nothing is left) and the one before is finished on this thread.
template <typename Batch, typename Read, typename Start, typename Finish>
void RunBatchesInTurns(ParallelBlocks& pool, Batch (&batches)[2], Read read, Start start, Finish finish) {
    int current = 0;
    bool have = read(batches[0]);
    if (have) start(batches[0]);
    while (have) {
        Batch& now = batches[current];
        Batch& next = batches[current ^ 1];
        const bool more = read(next);
        pool.Wait();
        if (more) start(next);
        finish(now);
        current ^= 1;
        have = more;
    }
}

}  // namespace dorvane
