#pragma once
// File helpers of the archive engine: folder joins, file identity, the anonymous work file, bulk
// copies between descriptors, and the pacing of event-loop turns.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "core/Ui.h"
#include "platform/FileSystem.h"

namespace dorvane {

// folder with a trailing "/" added when it has none (an empty folder stays empty).
void AddTrailingSlash(std::string& folder);
std::string JoinFolder(std::string folder, const std::string& name);

// Device and inode of the directory entry itself (never through a symlink).
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const std::string& path);
FileIdentity IdentityOf(const FileHandle& file);

// Removes path when it is still the file we made (so a file put there meanwhile is never touched).
void RemoveOwnFile(const std::string& path, const FileIdentity& ours);

// A new private work file in folder (with its trailing "/") under a random name, given in path.
FileHandle CreateWorkFile(const std::string& folder, std::string& path);
// A private work file in folder (with its trailing "/"), already unlinked: it has no name, so no
// path of any kind (error, cancel, crash) can leave it behind.
FileHandle CreateAnonymousWorkFile(const std::string& folder);

// Copies length bytes; progress runs after each copied part with the bytes copied so far.
void CopyBetween(const FileHandle& from, std::int64_t fromOffset, FileHandle& to, std::int64_t toOffset,
                 std::int64_t length, const std::function<void(std::int64_t)>& progress);

// The runtime error number of a failure: that of a RuntimeError, else the device I/O error.
long ErrorNumberOf(const std::exception& e);

// Gives the event loop a turn at most every 20 ms.
class EventPacer {
  public:
    explicit EventPacer(Ui& ui) : ui_(ui) {}
    void Turn();
    void TurnNow();

  private:
    Ui& ui_;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace dorvane
