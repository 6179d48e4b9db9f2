#include "folder/store/SystemFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"

namespace dorvane {

namespace {

namespace fs = std::filesystem;

// The path with its symlinks and dot components resolved as far as it exists; empty when it
// cannot be made absolute.
fs::path Resolved(const std::string& path) {
    if (path.empty()) return {};
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::absolute(fs::path(path), error), error);
    if (error) return {};
    // "a/b/" and "a/b" are the same folder.
    if (!resolved.has_filename() && resolved.has_parent_path() && resolved != resolved.root_path())
        resolved = resolved.parent_path();
    return resolved;
}

// True when inner is outer or lies below it, component by component.
bool IsSameOrBelow(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

std::string WithoutRoot(std::string path) {
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    while (!path.empty() && path.back() == '/') path.pop_back();
    return LCase(path);
}

}  // namespace

bool IsNotSystemFolder(const State& st, const std::string& folder) {
    const fs::path target = Resolved(folder);
    if (target.empty()) return false;
    std::vector<std::string> system = {SettingsOf(st).PrivateFolderLocation, PathsOf(st).WinDir,
                                       PathsOf(st).TempDir,
                                       SettingsOf(st).PrivateFolderDrive + "documents and settings"};
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') system.emplace_back(home);
    for (const std::string& path : system) {
        const fs::path resolved = Resolved(path);
        if (!resolved.empty() && IsSameOrBelow(resolved, target)) return false;
    }
    return true;
}

bool IsSystemFolderName(const State& st, const std::string& lowerName) {
    const std::string names[] = {WithoutRoot(SettingsOf(st).PrivateFolderLocation),
                                 WithoutRoot(PathsOf(st).WinDir), WithoutRoot(PathsOf(st).TempDir),
                                 "documents and settings"};
    for (const std::string& name : names)
        if (lowerName == name) return true;
    return false;
}

}  // namespace dorvane
