#pragma once
// The SHA-256 digest (FIPS 180-4), for fingerprints of what the program wrote: a record can then
// tell its own bytes from any others without holding them.

#include <string>
#include <string_view>

namespace dorvane {

// The 32 bytes of the digest of bytes.
std::string Sha256(std::string_view bytes);

}  // namespace dorvane
