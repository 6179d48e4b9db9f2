#pragma once
// The freedesktop base directories, shared by the data, cache, config and trash locations.

#include <string>

namespace dorvane {

// $variable when it holds an absolute path, else HomeDir() + homeRelativeDefault; no trailing "/".
std::string XdgBaseDir(const char* variable, const char* homeRelativeDefault);

// The path without trailing "/" (the root itself stays "/").
std::string WithoutTrailingSlashes(std::string path);

}  // namespace dorvane
