#pragma once
// The coded folder name at the head of a data file: r = the compressed name, then r backwards with
// one byte holding the length of r put between its first and second byte.

#include <string>
#include <string_view>

namespace dorvane {

// Throws RuntimeError for an empty name or one whose code is longer than 255 bytes.
std::string CodeDirName(std::string_view name);

}  // namespace dorvane
