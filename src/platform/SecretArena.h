#pragma once
// Where the bytes of secrets live: pages kept out of core dumps and, where the locked-memory limit
// allows, locked in memory so they never reach swap. When the pages cannot be had or locked, the
// arena falls back quietly: a secret is still overwritten before release, only not shielded.
// Blocks come back zeroed, and are given back overwritten.

#include <cstddef>

namespace dorvane {

// A zeroed block of at least size bytes (size > 0). Throws std::bad_alloc.
char* AllocateSecretBlock(std::size_t size);
// Gives back a block from AllocateSecretBlock of the same size; its bytes must already be zero.
void FreeSecretBlock(char* block, std::size_t size) noexcept;

}  // namespace dorvane
