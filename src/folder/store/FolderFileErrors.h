#pragma once
// The refusal of a Private Folder data file whose counts, lengths, paths or coded blocks cannot
// have been written by the program. Callers report it as a possibly corrupt folder file.

#include <string>

#include "crypto/CryptoErrors.h"

namespace dorvane {

class DamagedFolderFile : public DamagedDataError {
  public:
    explicit DamagedFolderFile(const std::string& what) : DamagedDataError("folder file: " + what) {}
};

}  // namespace dorvane
