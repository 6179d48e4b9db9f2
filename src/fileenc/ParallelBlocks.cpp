/*
 * Runs a batch of indexed jobs on the worker threads and the caller. Run publishes the job and
 * count under the mutex and bumps generation_. Each woken worker and the caller then claim indices
 * from next_ in TakeJobs. Run waits on done_ until every started job has finished.
 */
#include "fileenc/ParallelBlocks.h"

#include <algorithm>

namespace dorvane {

ParallelBlocks::ParallelBlocks(unsigned threads) {
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    // Starts at 1 because the thread calling Run is the remaining worker, so 4 threads means 3
    // workers.
    for (unsigned i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

ParallelBlocks::~ParallelBlocks() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void ParallelBlocks::TakeJobs(std::unique_lock<std::mutex>& lock) {
    while (next_ < count_) {
        // Indices are claimed under the lock, so each runs exactly once; the job itself runs
        // unlocked.
        const std::size_t index = next_++;
        ++started_;
        const auto* job = job_;
        lock.unlock();
        std::exception_ptr failure;
        try {
            (*job)(index);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) {
            if (!error_) error_ = failure;
            next_ = count_;  // the rest of the batch is not started
        }
        if (++finished_ == started_ && next_ >= count_) done_.notify_all();
    }
}

void ParallelBlocks::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    unsigned long seen = 0;
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        // Remembering the generation keeps a worker from entering the same batch twice. A late one
        // finds next_ at count_ and takes nothing.
        seen = generation_;
        TakeJobs(lock);
    }
}

void ParallelBlocks::Run(std::size_t count, const std::function<void(std::size_t)>& job) {
    if (count == 0) return;
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = &job;
    count_ = count;
    next_ = 0;
    started_ = 0;
    finished_ = 0;
    error_ = nullptr;
    ++generation_;
    wake_.notify_all();
    TakeJobs(lock);
    // Every started job must end before the batch's buffers may go.
    done_.wait(lock, [&] { return finished_ == started_; });
    job_ = nullptr;
    count_ = 0;
    if (error_) {
        std::exception_ptr failure = error_;
        error_ = nullptr;
        std::rethrow_exception(failure);
    }
}

}  // namespace dorvane
