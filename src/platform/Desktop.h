#pragma once
// What the program takes from the desktop session and the system: autostart, host name, the
// single-instance lock.

#include <optional>
#include <string>
#include <string_view>

namespace dorvane {

// $XDG_CONFIG_HOME/autostart/dorvane.desktop (default ~/.config/autostart/dorvane.desktop).
std::string AutostartFilePath();
// Writes the per-user autostart entry starting programPath (its Exec quoted); errors are ignored.
void AddAutostartEntry(const std::string& programPath);
// Removes it; errors are ignored.
void RemoveAutostartEntry();
// Points an existing entry at programPath when its Exec names another program (one written from a
// build folder, or before the program moved); every other line stays as the user left it, and an
// entry that is not there stays away. Errors are ignored.
void RepointAutostartEntry(const std::string& programPath);

// The host name; a fixed non-empty fallback when there is none.
std::string ComputerName();

// An exclusive lock on a file in the data directory, held while the object lives.
class InstanceLock {
  public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // false when another holder has it (another process, or another open of the same file);
    // throws RuntimeError when the lock file cannot be opened as a regular file (never through a
    // symlink).
    bool TryAcquire(const std::string& lockPath);
    bool Held() const { return fd_ >= 0; }
    void Release();

  private:
    int fd_ = -1;
};

}  // namespace dorvane
