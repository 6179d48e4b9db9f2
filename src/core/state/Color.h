#pragma once
// The colour type the windows and the settings share.

#include <cstdint>

namespace dorvane {

// An RGB colour as the windows use it: red in the low byte.
using Color = std::uint32_t;
constexpr Color Rgb(int red, int green, int blue) {
    return static_cast<Color>(red & 0xFF) | static_cast<Color>(green & 0xFF) << 8 |
           static_cast<Color>(blue & 0xFF) << 16;
}

}  // namespace dorvane
