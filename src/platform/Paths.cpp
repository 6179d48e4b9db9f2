/*
 * Joins a folder and a name with exactly one "/": "a" and "b" give "a/b", "a/" adds none, and ""
 * gives "b".
 */
#include "platform/Paths.h"

namespace dorvane {

void AddTrailingSlash(std::string& folder) {
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
}

std::string JoinFolder(std::string folder, const std::string& name) {
    AddTrailingSlash(folder);
    return folder + name;
}

}  // namespace dorvane
