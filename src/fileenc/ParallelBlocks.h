#pragma once
// A small fixed set of worker threads that run the jobs of one batch (compressing or expanding
// independent 16000-byte blocks). The caller's thread takes part and Run returns when every job
// of the batch is done, so results stay in the caller's order.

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
    // threads = 0: one per processor, at most 8.
    explicit ParallelBlocks(unsigned threads = 0);
    ~ParallelBlocks();
    ParallelBlocks(const ParallelBlocks&) = delete;
    ParallelBlocks& operator=(const ParallelBlocks&) = delete;

    // Runs job(0) .. job(count - 1), each once, on any of the threads. The first exception a job
    // throws is rethrown here after the batch has stopped.
    void Run(std::size_t count, const std::function<void(std::size_t)>& job);

    unsigned Threads() const { return static_cast<unsigned>(workers_.size()) + 1; }

  private:
    void Work();
    void TakeJobs(std::unique_lock<std::mutex>& lock);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* job_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    std::size_t started_ = 0;
    std::size_t finished_ = 0;
    unsigned long generation_ = 0;
    bool stop_ = false;
    std::exception_ptr error_;
};

}  // namespace dorvane
