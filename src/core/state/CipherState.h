#pragma once
// The scrambling tables part of the shared state (see core/State.h).

#include <cstdint>
#include <vector>

namespace dorvane {

// Scrambling tables. The values of one cipher step are locals of the routine that takes it, so
// blocks coded side by side share nothing but these read-only tables.
struct CipherState {
    std::vector<std::int32_t> MixTableA;  // entries 1..9000 used
    std::vector<std::int32_t> MixTableB;
    bool LzwFinalChunk = false;
};

}  // namespace dorvane
