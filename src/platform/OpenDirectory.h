#pragma once
// The directory of the files being read, overwritten or deleted, held open while they follow one
// another, so that each open, stat and unlink resolves its name alone; where it cannot be opened,
// full paths do.

#include <string>
#include <utility>

namespace dorvane {

class OpenDirectory {
  public:
    OpenDirectory() = default;
    ~OpenDirectory() { Close(); }
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;

    // The descriptor the name after path's last slash is relative to, and that name.
    std::pair<int, const char*> Of(const std::string& path);
    void Close();

  private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace dorvane
