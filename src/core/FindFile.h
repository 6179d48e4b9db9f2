#pragma once
// Recursive search for the files under a folder whose names match a wildcard pattern.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Ui.h"

namespace dorvane {

// The wildcard rules of the file search: "*" any run of characters, "?" exactly one, letters
// compared without case, and a pattern ending in ".*" also matches the name without that part
// (so "*.*" matches names without a dot).
bool MatchesFileSpec(std::string_view name, std::string_view pattern);

class FileSearch {
  public:
    explicit FileSearch(Ui& ui) : ui_(ui) {}

    // The folder to search, ending in "/".
    void SetPath(std::string path) { path_ = std::move(path); }
    const std::string& Path() const { return path_; }
    void SetFileSpec(std::string pattern) { fileSpec_ = std::move(pattern); }
    const std::string& FileSpec() const { return fileSpec_; }
    bool PerformingSearch() const { return performingSearch_; }

    // fileList becomes { "", full paths... }: each folder's own matches sorted bytewise by name,
    // then each subfolder's whole result in the same order, depth first. Every folder is entered
    // except "." and ".." (which are never listed); symlinks are listed when they match but never
    // followed. Returns false and leaves fileList alone when Path or FileSpec is empty, or when a
    // search already runs on this object (which then stops at its next step). A folder that
    // cannot be read raises RuntimeError; one that has vanished is passed over.
    bool FindAllFiles(std::vector<std::string>& fileList);

    // Events of a search; none is required.
    std::function<void()> SearchStarted;
    std::function<void(bool& cancel, std::string& fileName)> FileFound;
    std::function<void(long& count)> SearchDone;

  private:
    void Walk(const std::string& folder, std::vector<std::string>& found);

    Ui& ui_;
    std::string path_;
    std::string fileSpec_;
    bool performingSearch_ = false;
};

}  // namespace dorvane
