#pragma once
// Who else reads a file while a test runs. A test that checks a file's access time cannot tell a
// read of the program's from a read by any other process on the machine (a search through the
// temporary folder, say): with the access time older than the modification time, any read moves
// it. Where the system lets a test watch (as root, through fanotify), reads by other processes are
// seen and named, so that such a test fails only for what the program did.

#include <string>
#include <vector>

namespace dorvane::testing {

class ForeignReadWatch {
  public:
    // Watches the file path names now (that file, whatever names it has later).
    explicit ForeignReadWatch(const std::string& path);
    ~ForeignReadWatch();
    ForeignReadWatch(const ForeignReadWatch&) = delete;
    ForeignReadWatch& operator=(const ForeignReadWatch&) = delete;

    // Whether reads are being watched: false where fanotify is not allowed (not root, say).
    bool Watching() const { return fd_ >= 0; }
    // The processes other than this one that read the file since the watch began, as "pid
    // command line"; each reader once. Reads seen once are not given again.
    std::vector<std::string> ForeignReaders();

  private:
    int fd_ = -1;
};

}  // namespace dorvane::testing
