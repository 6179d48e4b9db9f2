#pragma once
// The known file headers part of the shared state (see core/State.h).

#include <array>
#include <string>

namespace dorvane {

struct Headers {
    std::array<std::string, 257> FileHeaderList{};
    int KnownHeaderCount = 0;
    std::string CurrentFileHeader;
};

}  // namespace dorvane
