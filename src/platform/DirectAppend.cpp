#include "platform/DirectAppend.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

// Offsets, lengths and the buffers of direct writes are multiples of this. Every block device's
// logical block divides it; a file system that asks for more refuses the first write, and the
// bytes then go through the page cache.
constexpr std::size_t Alignment = 4096;
// Each buffer: large enough for the disk to take each write at full speed.
constexpr std::size_t Capacity = std::size_t{4} << 20;

// 0, or the errno of the write that failed.
int WriteAllDirect(int fd, const char* bytes, std::size_t size, std::int64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = SysPwrite(fd, bytes + done, size - done,
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

DirectAppend::DirectAppend(FileHandle& out) : out_(out) {
    const std::int64_t end = out.Size();
    const std::string path = "/proc/self/fd/" + std::to_string(out.Fd());
    // These two calls are not the fault plan's: a failure of either only sends every byte through
    // out, whose calls the plan does fail.
    int fd;
    do fd = ::open(path.c_str(), O_RDWR | O_DIRECT | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return;  // no direct I/O here: out takes every byte
    for (char*& buffer : buffers_) {
        void* memory = nullptr;
        if (::posix_memalign(&memory, Alignment, Capacity) != 0) {
            SysClose(fd);
            return;
        }
        buffer = static_cast<char*>(memory);
    }
    direct_ = fd;
    base_ = end - end % static_cast<std::int64_t>(Alignment);
    // The file's own bytes in the block the first write starts in: it rewrites them as they are.
    const auto inFile = static_cast<std::size_t>(end - base_);
    if (inFile > 0) {
        ssize_t n;
        do n = ::pread(direct_, buffers_[0], Alignment, static_cast<off_t>(base_));
        while (n < 0 && errno == EINTR);
        if (n != static_cast<ssize_t>(inFile)) {
            StopDirect();
            return;
        }
    }
    heldSize_ = inFile_ = inFile;
}

DirectAppend::~DirectAppend() {
    if (writer_.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        writer_.join();
    }
    if (direct_ >= 0) SysClose(direct_);
    for (char* buffer : buffers_) std::free(buffer);
}

void DirectAppend::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        if (direct_ < 0) {
            out_.Append(bytes);
            return;
        }
        const std::size_t n = std::min(bytes.size(), Capacity - heldSize_);
        std::memcpy(buffers_[filling_] + heldSize_, bytes.data(), n);
        heldSize_ += n;
        bytes.remove_prefix(n);
        if (heldSize_ == Capacity) HandOverFullBuffer();
    }
}

void DirectAppend::Finish() {
    if (direct_ < 0) return;
    WaitForWriter();
    // Less than a buffer is left: through the page cache, which takes a partial block.
    const std::string_view rest(buffers_[filling_] + inFile_, heldSize_ - inFile_);
    SysClose(direct_);
    direct_ = -1;
    heldSize_ = inFile_ = 0;
    if (!rest.empty()) out_.Append(rest);
}

// The full buffer (whole blocks, the capacity being a multiple of the alignment) goes to the disk;
// the other one takes the bytes that follow.
void DirectAppend::HandOverFullBuffer() {
    WaitForWriter();
    if (!wroteDirect_) {
        // The first write on the calling thread: a file system that refuses direct writes of
        // this alignment says so before anything went direct.
        ssize_t n;
        do n = SysPwrite(direct_, buffers_[filling_], Capacity, static_cast<off_t>(base_));
        while (n < 0 && errno == EINTR);
        if (n < 0 && errno == EINVAL) {
            StopDirect();
            return;
        }
        if (n < 0) ThrowErrno(errno, "write");
        if (n == 0) ThrowErrno(ENOSPC, "write");
        wroteDirect_ = true;
        const auto done = static_cast<std::size_t>(n);
        if (const int failure = WriteAllDirect(direct_, buffers_[filling_] + done, Capacity - done,
                                               base_ + static_cast<std::int64_t>(done)))
            ThrowErrno(failure, "write");
    } else {
        if (!writer_.joinable()) writer_ = std::thread([this] { Writer(); });
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            pending_ = buffers_[filling_];
            pendingOffset_ = base_;
        }
        changed_.notify_all();
    }
    filling_ ^= 1;
    heldSize_ = inFile_ = 0;
    base_ += static_cast<std::int64_t>(Capacity);
}

// Until the write handed over has ended; its failure is the caller's now.
void DirectAppend::WaitForWriter() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return pending_ == nullptr; });
    if (failure_ != 0) {
        const int failure = failure_;
        failure_ = 0;
        ThrowErrno(failure, "write");
    }
}

void DirectAppend::Writer() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ != nullptr || ending_; });
        if (pending_ == nullptr) return;
        const char* bytes = pending_;
        const std::int64_t offset = pendingOffset_;
        lock.unlock();
        const int failure = WriteAllDirect(direct_, bytes, Capacity, offset);
        lock.lock();
        failure_ = failure;
        pending_ = nullptr;
        changed_.notify_all();
    }
}

// From here on every byte goes through out: first those held that the file does not have yet.
void DirectAppend::StopDirect() {
    SysClose(direct_);
    direct_ = -1;
    const std::string_view pending(buffers_[filling_] + inFile_, heldSize_ - inFile_);
    heldSize_ = inFile_ = 0;
    if (!pending.empty()) out_.Append(pending);
}

}  // namespace dorvane
