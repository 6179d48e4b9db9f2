#pragma once
// A desktop of its own for one window test: an X server (Xvfb) on a display number it picks itself,
// so that tests running side by side never meet, and a real window manager (openbox) on it, which
// stacks, focuses and minimises windows as a user's desktop does. And a second connection to that
// server that reads what the window manager says about the windows (EWMH and ICCCM properties).
// Window tests only. Xlib stays in the source file: its macros (None, Bool, Status...) clash with
// Qt's and the program's names.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

struct _XDisplay;

namespace dorvane::testing {

class X11Desktop {
  public:
    // Starts both; Ready() tells whether it worked, and Problem() why not. Waits at most timeout
    // for each: a loaded machine may take long to start an X server. Sets DISPLAY to the new one.
    explicit X11Desktop(std::chrono::seconds timeout = std::chrono::seconds(60));
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    bool Ready() const { return ready_; }
    // True when a program the desktop needs is not installed: the only reason to skip.
    bool Missing() const { return missing_; }
    const std::string& Problem() const { return problem_; }
    // ":N", for DISPLAY.
    const std::string& DisplayName() const { return display_; }

    // The managed windows from bottom to top, as the window manager stacks them.
    std::vector<unsigned long> Stacking() const;
    // The window that has the focus, as the window manager says; 0 for none.
    unsigned long ActiveWindow() const;
    // The window is on the screen (mapped, and not minimised).
    bool Viewable(unsigned long window) const;
    // ICCCM state: 1 normal, 3 iconic (minimised), 0 withdrawn or none.
    long WmState(unsigned long window) const;
    // The window's title as the window manager shows it (_NET_WM_NAME, UTF-8).
    std::string Title(unsigned long window) const;
    // Asks the window manager to activate the window as a task bar does for the user's click: a
    // minimised window comes back.
    void ActivateAsUser(unsigned long window) const;

  private:
    bool StartServer(const std::string& xvfb, std::chrono::seconds timeout);
    bool StartWindowManager(const std::string& openbox, std::chrono::seconds timeout);
    std::vector<unsigned long> WindowList(unsigned long window, const char* property) const;

    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    _XDisplay* look_ = nullptr;
    std::string home_;  // the desktop's own settings and cache, removed at the end
    std::string display_;
    std::string problem_;
    bool ready_ = false;
    bool missing_ = false;
};

}  // namespace dorvane::testing
