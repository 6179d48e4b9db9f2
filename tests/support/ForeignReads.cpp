/*
 * Names the processes that read one file, through a notification-only fanotify group marked for
 * access events on it. The constructor leaves fd_ at -1 where either call fails, and
 * ForeignReaders then drains whatever events have queued since the last call.
 */
#include "support/ForeignReads.h"

#include <fcntl.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <algorithm>

namespace dorvane::testing {

namespace {

// What the reader ran, if it is still there to ask (a process that has ended answers nothing).
std::string CommandLineOf(int pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/cmdline";
    std::string line;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char buffer[512];
        const ssize_t length = ::read(fd, buffer, sizeof buffer);
        if (length > 0) line.assign(buffer, static_cast<std::size_t>(length));
        ::close(fd);
    }
    std::replace(line.begin(), line.end(), '\0', ' ');
    // An unreadable or empty command line also reads as "(ended)"; the NULs between arguments
    // become spaces.
    return line.empty() ? "(ended)" : line;
}

}  // namespace

ForeignReadWatch::ForeignReadWatch(const std::string& path) {
    // Nonblocking, so that the read in ForeignReaders returns at once when no event is queued.
    fd_ = ::fanotify_init(FAN_CLASS_NOTIF | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_LARGEFILE | O_NOATIME);
    if (fd_ < 0) return;
    if (::fanotify_mark(fd_, FAN_MARK_ADD, FAN_ACCESS, AT_FDCWD, path.c_str()) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

ForeignReadWatch::~ForeignReadWatch() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> ForeignReadWatch::ForeignReaders() {
    std::vector<std::string> readers;
    if (fd_ < 0) return readers;
    alignas(fanotify_event_metadata) char buffer[8192];
    for (;;) {
        ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length <= 0) break;
        const auto* event = reinterpret_cast<const fanotify_event_metadata*>(buffer);
        for (; FAN_EVENT_OK(event, length); event = FAN_EVENT_NEXT(event, length)) {
            // Each event carries an open descriptor of the file, closed here whether or not the
            // event counts.
            if (event->fd >= 0) ::close(event->fd);
            // A lost event names nobody: it excuses nothing.
            if ((event->mask & FAN_Q_OVERFLOW) != 0 || event->pid == ::getpid()) continue;
            const std::string reader = std::to_string(event->pid) + " " + CommandLineOf(event->pid);
            // A reader seen in several events is kept once, by pid and command line together.
            if (std::find(readers.begin(), readers.end(), reader) == readers.end()) readers.push_back(reader);
        }
    }
    return readers;
}

}  // namespace dorvane::testing
