/*
 * Forks a child that runs an operation with a kill-point hook installed, and sorts how it ended.
 * The hooks find their targets in file-scope values the parent sets just before the fork, so each
 * child works on its own copy: a countdown, a wanted name, or a pipe to report each step through.
 * Every hook first runs the alongside hook, so that hook also acts at the step where the child is
 * killed.
 */
#include "support/KillHelper.h"

#include <cstdlib>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "platform/KillPoint.h"

namespace dorvane::testing {

namespace {

constexpr int ThrewCode = 3;

// The child's own copy of what its hook looks for; set between fork and the operation.
int stepsLeft = 0;
const char* wantedStep = nullptr;
int reportPipe = -1;
KillPointHook alongside = nullptr;

void RunAlongside(const char* step) {
    if (alongside != nullptr) alongside(step);
}

void KillAtCount(const char* step) {
    RunAlongside(step);
    // With stepNumber 3 the count reaches zero at the third kill point passed, whatever its name.
    if (--stepsLeft == 0) ::raise(SIGKILL);
}

void KillAtName(const char* step) {
    RunAlongside(step);
    if (std::strcmp(step, wantedStep) == 0) ::raise(SIGKILL);
}

void ReportStep(const char* step) {
    RunAlongside(step);
    const std::string line = std::string(step) + "\n";
    const char* at = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(reportPipe, at, left);
        if (n < 0 && errno == EINTR) continue;
        // A lost report pipe ends the child with code 4, which EndOf turns into an exception in
        // the parent rather than a short list of steps.
        if (n <= 0) ::_exit(4);
        at += n;
        left -= static_cast<std::size_t>(n);
    }
}

pid_t StartChild(KillPointHook hook, const std::function<void()>& operation) {
    // Nothing buffered may be written twice, once by each process.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid > 0) return pid;
    // Without a hook of its own, as for a timed kill or a timing run, the child still runs the
    // alongside hook at each kill point.
    SetKillPointHook(hook != nullptr ? hook : alongside);
    int code = 0;
    try {
        operation();
    } catch (...) {
        code = ThrewCode;
    }
    // No exit handlers, no leak report of a half-done child: only the files count.
    ::_exit(code);
}

ChildEnd EndOf(int status) {
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return ChildEnd::Killed;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ChildEnd::Finished;
    if (WIFEXITED(status) && WEXITSTATUS(status) == ThrewCode) return ChildEnd::Threw;
    // Any other end, such as exit code 4 or a signal other than SIGKILL, is not one the tests
    // expect.
    throw std::runtime_error("child ended with status " + std::to_string(status));
}

ChildEnd WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    return EndOf(status);
}

}  // namespace

void SetStepAlongside(KillPointHook hook) {
    alongside = hook;
}

std::string ToString(ChildEnd end) {
    switch (end) {
        case ChildEnd::Finished:
            return "finished";
        case ChildEnd::Threw:
            return "threw";
        case ChildEnd::Killed:
            return "killed";
    }
    return "?";
}

std::vector<std::string> KillPointsOf(const std::function<void()>& operation) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    reportPipe = fds[1];
    const pid_t pid = StartChild(ReportStep, operation);
    ::close(fds[1]);
    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (WaitFor(pid) != ChildEnd::Finished) throw std::runtime_error("the operation did not finish");
    std::vector<std::string> steps;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        // A last line without its newline is dropped.
        if (end == std::string::npos) break;
        steps.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return steps;
}

ChildEnd RunKilledAtStep(int stepNumber, const std::function<void()>& operation) {
    stepsLeft = stepNumber;
    return WaitFor(StartChild(KillAtCount, operation));
}

ChildEnd RunKilledAtNamedStep(const std::string& step, const std::function<void()>& operation) {
    wantedStep = step.c_str();
    return WaitFor(StartChild(KillAtName, operation));
}

ChildEnd RunKilledAfter(std::chrono::microseconds delay, const std::function<void()>& operation) {
    // The deadline is taken before the fork, so the delay counts the fork's time too.
    const auto deadline = std::chrono::steady_clock::now() + delay;
    const pid_t pid = StartChild(nullptr, operation);
    // A child that ends before the deadline is not waited for any longer.
    constexpr auto poll = std::chrono::microseconds(100);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return EndOf(status);
        if (done < 0 && errno != EINTR)
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
        // With a 250 µs delay the loop sleeps 100, 100 and 50 µs between checks before it kills.
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) break;
        ::usleep(static_cast<useconds_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                             std::min<std::chrono::steady_clock::duration>(left, poll))
                                             .count()));
    }
    ::kill(pid, SIGKILL);
    // A child that finished between the last check and the kill is still reported as Finished,
    // since the status waited for is its real end.
    return WaitFor(pid);
}

KillTally::~KillTally() {
    std::fprintf(stderr, "[kill runs] %s: %d runs, %d killed, %d unfinished before the next start\n",
                 operation.c_str(), runs, killed, unfinished);
}

int KillRunCount(int fallback) {
    const char* text = std::getenv("DORVANE_KILL_RUNS");
    if (text == nullptr) return fallback;
    const int runs = std::atoi(text);
    // A text that is not a positive number, "0" or "abc" say, gives fallback.
    return runs > 0 ? runs : fallback;
}

std::chrono::microseconds TimeOfRun(const std::function<void()>& operation) {
    const auto start = std::chrono::steady_clock::now();
    // The time runs from before the fork to after the wait, so the child's start and exit are in
    // it.
    if (WaitFor(StartChild(nullptr, operation)) != ChildEnd::Finished)
        throw std::runtime_error("the operation did not finish");
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace dorvane::testing
