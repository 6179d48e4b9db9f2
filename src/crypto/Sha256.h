#pragma once
// The SHA-256 digest (FIPS 180-4), for fingerprints of what the program wrote: a record can then
// tell its own bytes from any others without holding them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dorvane {

// The 32 bytes of the digest of bytes.
std::string Sha256(std::string_view bytes);

// The same digest of bytes handed over in pieces, for what is too long to gather first.
class Sha256Digest {
  public:
    void Add(std::string_view bytes);
    // The 32 bytes of the digest of all that was added; the digest takes no more after it.
    std::string Finish();

  private:
    std::array<std::uint32_t, 8> hash_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<unsigned char, 64> block_{};  // the bytes of a block not yet whole
    std::size_t held_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace dorvane
