// libFuzzer's entry: one input, the target's checks.
#include <cstddef>
#include <cstdint>

#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dorvane::fuzz::CheckOne(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
