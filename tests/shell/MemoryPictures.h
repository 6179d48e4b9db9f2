#pragma once
// The picture the memory indicator shows for each combination of remembered passwords, indexed by
// the slots held as bits: memo 1, file 2, folder 4, manager 8.

#include <array>

namespace dorvane::testing {

inline constexpr std::array<int, 16> MemoryPictureOfSlots = {0, 1, 2, 5,  3,  6,  8,  11,
                                                             4, 7, 9, 12, 10, 13, 14, 15};

}  // namespace dorvane::testing
