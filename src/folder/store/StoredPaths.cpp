/*
 * Converts between a native path below a drive root and the stored form "C:\" plus the rest with
 * "\" between components, and back. StoredPathOf writes the stored form; a reader passes it
 * through SplitStoredPath, whose checked components NativePathOf joins below whichever drive it is
 * given.
 */
#include "folder/store/StoredPaths.h"

#include "fileenc/ArchiveFormat.h"
#include "platform/RuntimeError.h"

namespace dorvane {

std::string StoredPathOf(const std::string& drive, const std::string& path) {
    // The path must be strictly longer than the drive, so the drive root itself has no stored
    // form. Example: drive "/mnt/x/", path "/mnt/x/a/b" gives "C:\a\b".
    if (drive.empty() || drive.back() != '/' || path.size() <= drive.size() ||
        path.compare(0, drive.size(), drive) != 0)
        throw RuntimeError(ErrBadFileName, path + " is not below " + drive);
    std::string stored = "C:\\";
    stored.reserve(3 + path.size() - drive.size());
    for (std::size_t i = drive.size(); i < path.size(); ++i) {
        const char c = path[i];
        if (c == '\\') throw RuntimeError(ErrBadFileName, path + " holds a backslash");
        stored.push_back(c == '/' ? '\\' : c);
    }
    return stored;
}

bool SplitStoredPath(std::string_view stored, std::vector<std::string_view>& components) {
    components.clear();
    // The drive letter itself is never checked. At least four characters are needed, so some text
    // follows "?:\".
    if (stored.size() < 4 || stored[1] != ':' || stored[2] != '\\') return false;
    std::string_view rest = stored.substr(3);
    while (true) {
        const std::size_t cut = rest.find('\\');
        const std::string_view component = rest.substr(0, cut);
        // The component after the last "\" is checked like the others. A refusal returns false
        // with the components accepted so far still in the vector.
        if (!IsSafeMemberName(component)) return false;
        components.push_back(component);
        if (cut == std::string_view::npos) return true;
        rest.remove_prefix(cut + 1);
    }
}

std::string NativePathOf(const std::string& drive, const std::vector<std::string_view>& components) {
    // The drive already ends in "/", so the first component follows it directly. No components
    // gives the drive itself.
    std::string path = drive;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) path.push_back('/');
        path.append(components[i]);
    }
    return path;
}

}  // namespace dorvane
