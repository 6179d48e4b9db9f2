#pragma once
// Paths as a data file stores them: "C:\" followed by the path below the drive root, "\" between
// components. Readers take any drive letter and map the rest below the current drive root.

#include <string>
#include <string_view>
#include <vector>

namespace dorvane {

// The stored form of a native path below drive (a root with its trailing "/"). Throws RuntimeError
// when path is not below drive or one of its components holds a "\" (it would split on reading).
std::string StoredPathOf(const std::string& drive, const std::string& path);

// The components of a stored path after its "?:\"; nothing when the path has no such start or a
// component is empty, ".", "..", or holds "/" or NUL.
bool SplitStoredPath(std::string_view stored, std::vector<std::string_view>& components);

// The native path of stored components below drive.
std::string NativePathOf(const std::string& drive, const std::vector<std::string_view>& components);

}  // namespace dorvane
