#pragma once
// The system's secure random source, for what must not be guessed: work-file names and generated
// passwords. Not the runtime's generator, whose sequence anyone can replay.

#include <cstddef>
#include <string>
#include <string_view>

namespace dorvane {

// Fills buffer with size bytes from getrandom; throws RuntimeError when the source fails.
void SecureRandomBytes(unsigned char* buffer, std::size_t size);

// length characters drawn uniformly from alphabet (at most 256 characters).
std::string SecureRandomText(std::string_view alphabet, std::size_t length);

}  // namespace dorvane
