/*
 * Copies a byte range from one open file to another in parts of at most 4 MiB. It tries the kernel
 * copy call first and, once that reports the file systems cannot do it, copies the rest through a
 * reused buffer. Each part's offsets are computed from the bytes done so far, so a retry or
 * fallback resumes at the right place.
 */
#include "platform/CopyBetween.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

void CopyBetween(const FileHandle& from, std::int64_t fromOffset, FileHandle& to, std::int64_t toOffset,
                 std::int64_t length, const std::function<void(std::int64_t)>& progress) {
    constexpr std::int64_t PartSize = 4 << 20;
    std::int64_t done = 0;
    bool kernelCopy = true;
    std::vector<char> buffer;
    while (done < length) {
        const std::int64_t want = std::min(PartSize, length - done);
        std::int64_t copied = 0;
        if (kernelCopy) {
            loff_t in = fromOffset + done;
            loff_t out = toOffset + done;
            const ssize_t n = SysCopyFileRange(from.Fd(), &in, to.Fd(), &out, static_cast<std::size_t>(want));
            // A short copy advances by what was copied; the next pass asks for the rest.
            if (n > 0) {
                copied = n;
            } else if (n == 0) {
                // Zero bytes means the source ended before length was reached.
                throw RuntimeError(ErrInputPastEnd, "work file shorter than expected");
            } else if (errno == EINTR) {
                continue;
            } else if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                       errno == EBADF) {
                // The same part is retried through memory, and the kernel call is not tried again.
                kernelCopy = false;  // file systems that cannot: copy through memory
                continue;
            } else {
                ThrowErrno(errno, "copy");
            }
        } else {
            buffer.resize(static_cast<std::size_t>(want));
            const std::size_t n = from.ReadAt(fromOffset + done, buffer.data(), buffer.size());
            if (n != buffer.size()) throw RuntimeError(ErrInputPastEnd, "work file shorter than expected");
            to.WriteAt(toOffset + done, std::string_view(buffer.data(), n));
            copied = static_cast<std::int64_t>(n);
        }
        done += copied;
        // For 10 MiB, progress sees 4,194,304, then 8,388,608, then 10,485,760; a length of zero
        // never calls it.
        progress(done);
    }
}

}  // namespace dorvane
