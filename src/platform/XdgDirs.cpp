#include "platform/XdgDirs.h"

#include <cstdlib>

#include "platform/DataDirs.h"

namespace dorvane {

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string XdgBaseDir(const char* variable, const char* homeRelativeDefault) {
    // Relative values are invalid for these variables and are to be ignored.
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return WithoutTrailingSlashes(value);
    return WithoutTrailingSlashes(HomeDir() + homeRelativeDefault);
}

}  // namespace dorvane
