/*
 * Runs batches of indexed jobs on worker threads that share one mutex and a set of counters: next_
 * is the next index to claim, started_ and finished_ count claims and completions, and generation_
 * tells sleeping workers a new batch exists. Start sets these, Wait joins the claiming through
 * TakeJobs and then blocks in AwaitStarted, and Abandon stops further claims.
 */
#include "core/ParallelBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace dorvane {

unsigned ParallelBlocks::DefaultThreads() {
    if (const char* text = std::getenv("DORVANE_WORKERS")) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        // The variable counts only when its whole text is a number from 1 to 64; anything else is
        // ignored.
        if (end != text && *end == '\0' && value >= 1 && value <= 64) return static_cast<unsigned>(value);
    }
    // hardware_concurrency may report 0, which the clamp raises to 1.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

ParallelBlocks::ParallelBlocks(unsigned threads) {
    if (threads == 0) threads = DefaultThreads();
    workers_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // the threads already started do the work; with none, Wait does it all
        }
    }
}

ParallelBlocks::~ParallelBlocks() {
    // Abandon comes first, so no job is running when the workers are told to stop and joined.
    Abandon();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void ParallelBlocks::TakeJobs(std::unique_lock<std::mutex>& lock) {
    while (next_ < count_) {
        // The index is claimed under the lock, so each index runs on one thread only; the job
        // itself runs unlocked.
        const std::size_t index = next_++;
        ++started_;
        lock.unlock();
        std::exception_ptr failure;
        try {
            job_(index);
        } catch (...) {
            // Any error: a worker thread cannot throw; the waiting caller throws it.
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) {
            if (!error_) error_ = failure;
            next_ = count_;  // the rest of the batch is not started
        }
        // Only the completion that leaves no job running and none left to claim wakes the waiter.
        if (++finished_ == started_ && next_ >= count_) done_.notify_all();
    }
}

void ParallelBlocks::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    // seen starts at 0 and each threaded Start raises generation_, so a worker joins each new
    // batch once; inline batches leave generation_ alone and wake nobody.
    unsigned long seen = 0;
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        TakeJobs(lock);
    }
}

void ParallelBlocks::Start(std::size_t count, std::function<void(std::size_t)> job) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Throws while an earlier batch has been neither Waited for nor Abandoned.
    if (busy_) throw std::logic_error("a batch is still running");
    job_ = std::move(job);
    count_ = count;
    next_ = 0;
    started_ = 0;
    finished_ = 0;
    error_ = nullptr;
    busy_ = true;
    if (count <= InlineJobs) return;  // Wait runs them
    ++generation_;
    // Wakes no more workers than there are jobs: 5 jobs with 8 workers give 5 notify_one calls.
    const std::size_t wake = std::min(count, workers_.size());
    lock.unlock();
    if (wake == workers_.size()) {
        wake_.notify_all();
    } else {
        for (std::size_t i = 0; i < wake; ++i) wake_.notify_one();
    }
}

void ParallelBlocks::AwaitStarted(std::unique_lock<std::mutex>& lock) {
    done_.wait(lock, [&] { return finished_ == started_ && next_ >= count_; });
    // Clearing busy_ lets the next Start proceed.
    busy_ = false;
    count_ = 0;
    next_ = 0;
}

void ParallelBlocks::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!busy_) return;
    TakeJobs(lock);
    AwaitStarted(lock);
    // Releases the job and what it captured once no thread can call it.
    job_ = nullptr;
    if (error_) {
        // The error is cleared before rethrowing, so the next batch starts without it.
        std::exception_ptr failure = error_;
        error_ = nullptr;
        std::rethrow_exception(failure);
    }
}

void ParallelBlocks::Abandon() noexcept {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!busy_) return;
    next_ = count_;
    AwaitStarted(lock);
    error_ = nullptr;
}

}  // namespace dorvane
