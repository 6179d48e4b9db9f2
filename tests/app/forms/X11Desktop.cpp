/*
 * Gives one window test its own X desktop: the constructor finds Xvfb and openbox on PATH, makes a
 * temporary home, starts the server through Spawn and learns its display number from a pipe, opens
 * the one Xlib connection look_, then starts openbox and waits until it answers on the root
 * window. Every query afterwards reads window properties over that connection through Property, so
 * queries only work once the constructor has reached the connection. The destructor closes the
 * connection, stops openbox and then Xvfb, and removes the home.
 */
#include "X11Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

namespace dorvane::testing {

namespace {

// The path of a program on PATH, or "" when it is not installed.
std::string FindOnPath(const std::string& name) {
    // With PATH unset, only /usr/bin and /bin are searched.
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The bound is <= so the segment after the last colon is still tried; empty segments (end ==
    // start) are skipped, so "/a::/b" tries /a and then /b.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// In the parent this returns the child's pid, or -1 when fork fails; the child never returns, it
// either runs the program or exits with 127.
pid_t Spawn(const std::vector<std::string>& args, int keepFd, const std::string& home) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Whatever ends the test ends its desktop with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The desktop's settings are its defaults, never those of the user who runs the tests.
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    // The child's standard input, output and error all go to /dev/null, keeping its chatter out of
    // the test output.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // Every inherited descriptor from 3 to 1023 is closed except keepFd, so Xvfb keeps the pipe's
    // write end; -1 keeps none.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, so args[0] must be the full path FindOnPath returned.
    execv(argv[0], argv.data());
    _exit(127);
}

// SIGTERM first, then up to 200 checks 10 ms apart (about two seconds) before SIGKILL and a
// blocking wait; pid becomes -1, so a second call does nothing.
void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = -1;
}

// One property of a window as bytes, or nothing.
std::vector<unsigned char> Property(Display* display, unsigned long window, const char* name, Atom type,
                                    int wantedFormat) {
    Atom gotType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned char> bytes;
    // Reads at most 65536 items of the requested type; a wrong format, a failed call or no data
    // leaves the result empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 65536, False, type,
                           &gotType, &format, &count, &after, &data) == Success &&
        data && format == wantedFormat) {
        // Xlib hands 32-bit items as longs.
        const std::size_t itemSize = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
        bytes.assign(data, data + count * itemSize);
    }
    if (data) XFree(data);
    return bytes;
}

}  // namespace

X11Desktop::X11Desktop(std::chrono::seconds timeout) {
    const std::string xvfb = FindOnPath("Xvfb");
    const std::string openbox = FindOnPath("openbox");
    // missing_ is set only here; every other failure leaves only problem_ and ready_ false.
    if (xvfb.empty() || openbox.empty()) {
        missing_ = true;
        problem_ = "no " + std::string(xvfb.empty() ? "Xvfb" : "openbox") +
                   " installed (scripts/deps.sh installs xvfb and openbox)";
        return;
    }
    // mkdtemp rewrites the XXXXXX in place, so dir then holds the created directory's path.
    char dir[] = "/tmp/dorvane-desktop-XXXXXX";
    if (!mkdtemp(dir)) {
        problem_ = "mkdtemp failed";
        return;
    }
    home_ = dir;
    if (!StartServer(xvfb, timeout)) return;
    if (!StartWindowManager(openbox, timeout)) return;
    ready_ = true;
}

X11Desktop::~X11Desktop() {
    if (look_) XCloseDisplay(look_);
    Stop(windowManager_);
    Stop(server_);
    std::error_code ignored;
    if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
}

bool X11Desktop::StartServer(const std::string& xvfb, std::chrono::seconds timeout) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        problem_ = "pipe failed";
        return false;
    }
    // -displayfd: the server takes the first free display number and writes it to the pipe.
    server_ = Spawn(
        {xvfb, "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        pipeFds[1], home_);
    // With the parent's copy of the write end closed, a server that dies without writing makes
    // read return 0 and ends the loop.
    close(pipeFds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Poll waits 100 ms at a time, so the deadline is checked ten times a second until a newline
    // arrives.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{pipeFds[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    if (number.find('\n') == std::string::npos) {
        problem_ = "Xvfb did not start";
        return false;
    }
    // Built in a fresh string: GCC 12 warns of an overlap that cannot happen (-Wrestrict) when a
    // short literal goes into a string that may already hold text.
    std::string display(1, ':');
    // The text before the newline follows the colon: "99\n" gives ":99".
    display.append(number, 0, number.find('\n'));
    display_ = std::move(display);
    // A window gone between two looks is no fault of the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    look_ = XOpenDisplay(display_.c_str());
    if (!look_) problem_ = "cannot connect to Xvfb on " + display_;
    return look_ != nullptr;
}

bool X11Desktop::StartWindowManager(const std::string& openbox, std::chrono::seconds timeout) {
    // Set in this process before forking, so openbox inherits the new display.
    setenv("DISPLAY", display_.c_str(), 1);
    windowManager_ = Spawn({openbox, "--sm-disable"}, -1, home_);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A window manager that is up names its check window on the root.
    while (std::chrono::steady_clock::now() < deadline) {
        // Checked every 50 ms until openbox has set the property or the deadline passes.
        if (!WindowList(DefaultRootWindow(look_), "_NET_SUPPORTING_WM_CHECK").empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    problem_ = "openbox did not start on " + display_;
    return false;
}

std::vector<unsigned long> X11Desktop::WindowList(unsigned long window, const char* property) const {
    const std::vector<unsigned char> bytes = Property(look_, window, property, XA_WINDOW, 32);
    // One window id per long; a missing property gives an empty list.
    std::vector<unsigned long> windows(bytes.size() / sizeof(long));
    for (std::size_t k = 0; k < windows.size(); ++k)
        windows[k] = static_cast<unsigned long>(reinterpret_cast<const long*>(bytes.data())[k]);
    return windows;
}

std::vector<unsigned long> X11Desktop::Stacking() const {
    return WindowList(DefaultRootWindow(look_), "_NET_CLIENT_LIST_STACKING");
}

unsigned long X11Desktop::ActiveWindow() const {
    const std::vector<unsigned long> active = WindowList(DefaultRootWindow(look_), "_NET_ACTIVE_WINDOW");
    // 0 when the window manager names no active window.
    return active.empty() ? 0 : active.front();
}

bool X11Desktop::Viewable(unsigned long window) const {
    XWindowAttributes attributes;
    // A failed lookup, such as for a window already gone, counts as not viewable.
    if (!XGetWindowAttributes(look_, window, &attributes)) return false;
    return attributes.map_state == IsViewable;
}

long X11Desktop::WmState(unsigned long window) const {
    const Atom state = XInternAtom(look_, "WM_STATE", False);
    const std::vector<unsigned char> bytes = Property(look_, window, "WM_STATE", state, 32);
    // The state is the first long of WM_STATE; with no such property the answer is 0.
    return bytes.size() < sizeof(long) ? 0 : reinterpret_cast<const long*>(bytes.data())[0];
}

std::string X11Desktop::Title(unsigned long window) const {
    const std::vector<unsigned char> bytes =
        Property(look_, window, "_NET_WM_NAME", XInternAtom(look_, "UTF8_STRING", False), 8);
    // The title bytes as they are, empty when the window has no _NET_WM_NAME.
    return std::string(bytes.begin(), bytes.end());
}

void X11Desktop::ActivateAsUser(unsigned long window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(look_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager or task bar: the user's own request
    event.xclient.data.l[1] = CurrentTime;
    // The message goes to the root window with the substructure masks so the window manager
    // receives it; XFlush sends it at once, since nothing else here would flush the connection.
    XSendEvent(look_, DefaultRootWindow(look_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(look_);
}

}  // namespace dorvane::testing
