#pragma once
// The folder name coded at the start of a Private Folder data file: the first character of r, one
// character holding the length of r, then the rest of r, where r is the compressed lower-case
// folder name written backwards.

#include <string>
#include <string_view>

#include "core/state/CipherState.h"

namespace dorvane {

// Sets LzwFinalChunk (the coded name is a whole stream) and returns the name. A coded name that is
// too short, truncated, damaged or longer than a file name throws DamagedDataError.
std::string DecodeFolderName(CipherState& cipher, std::string_view coded);

}  // namespace dorvane
