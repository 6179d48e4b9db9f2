#pragma once
// Joining a folder and a name, the one place that decides about the "/" between them.

#include <string>

namespace dorvane {

// folder with a trailing "/" added when it has none (an empty folder stays empty).
void AddTrailingSlash(std::string& folder);
std::string JoinFolder(std::string folder, const std::string& name);

}  // namespace dorvane
