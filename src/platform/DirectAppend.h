#pragma once
// Appends a long run of bytes to a file through a second descriptor opened for direct I/O: whole
// aligned blocks go from our buffer to the disk, with no copy in the page cache and no writeback
// left for the final sync. For a data file of a gigabyte that copy and its bookkeeping cost more
// processor time than the cipher. The disk takes one buffer on a thread of its own while the
// caller fills the other. The partial block at the end goes through the file's own descriptor;
// where the file system takes no direct I/O, everything does.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/FileSystem.h"

namespace dorvane {

class DirectAppend {
  public:
    // Appends at the end out has now. out stays the caller's; nothing else writes to the file
    // until Finish has returned.
    explicit DirectAppend(FileHandle& out);
    // Waits for a write under way; whatever was not finished stays unwritten.
    ~DirectAppend();
    DirectAppend(const DirectAppend&) = delete;
    DirectAppend& operator=(const DirectAppend&) = delete;

    // A failed write throws here or at the next call, as FileHandle's writes do.
    void Append(std::string_view bytes);
    // Writes what is held back; afterwards the file ends with the last byte appended.
    void Finish();

    // Whether whole blocks go direct (else every byte goes through out).
    bool Direct() const { return direct_ >= 0; }

  private:
    void HandOverFullBuffer();
    void WaitForWriter();
    void Writer();
    void StopDirect();

    FileHandle& out_;
    int direct_ = -1;
    char* buffers_[2] = {nullptr, nullptr};
    int filling_ = 0;           // the buffer taking bytes; the other one may be on its way
    std::size_t heldSize_ = 0;  // bytes in the filling buffer, from file offset base_ on
    std::size_t inFile_ = 0;    // of those, the first ones the file already holds
    std::int64_t base_ = 0;     // a multiple of the alignment
    bool wroteDirect_ = false;

    // The write handed to the writer thread.
    std::mutex mutex_;
    std::condition_variable changed_;
    const char* pending_ = nullptr;
    std::int64_t pendingOffset_ = 0;
    int failure_ = 0;  // errno of the last write that failed on the writer thread
    bool ending_ = false;
    std::thread writer_;
};

}  // namespace dorvane
