#pragma once
// A private temporary directory for one test, removed afterwards. While it lives, DORVANE_HOME
// points into it, so the program's data and work directories are the test's own.

#include <filesystem>
#include <string>

namespace dorvane::testing {

class TempHome {
  public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // The directory itself, without a trailing "/".
    const std::string& Dir() const { return dir_; }
    // A path inside the directory.
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    static void WriteFile(const std::string& path, const std::string& bytes);
    static std::string ReadFile(const std::string& path);

  private:
    std::string dir_;
    std::string oldHome_;
    bool hadHome_ = false;
};

}  // namespace dorvane::testing
