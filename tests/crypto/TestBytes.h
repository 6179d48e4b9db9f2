#pragma once
// Small helpers of the crypto tests: hexadecimal byte strings and repeatable pseudo-random data
// (a fixed generator, so every case is the same on every machine and library).

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace dorvane::testing {

inline std::string FromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

inline std::string ToHex(std::string_view bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        out.push_back(Digits[static_cast<std::uint8_t>(c) >> 4]);
        out.push_back(Digits[static_cast<std::uint8_t>(c) & 15]);
    }
    return out;
}

// SplitMix64.
class TestRandom {
  public:
    explicit TestRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1.
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

  private:
    std::uint64_t state_;
};

// Bytes drawn from the `alphabet` byte values starting at `first`.
inline std::string RandomBytes(TestRandom& random, std::size_t length, int alphabet = 256, int first = 0) {
    std::string out(length, '\0');
    for (char& c : out) c = static_cast<char>(first + static_cast<int>(random.Below(alphabet)));
    return out;
}

// Words of a small vocabulary with blanks and line ends: compresses like ordinary text.
inline std::string TextLike(TestRandom& random, std::size_t length) {
    static constexpr std::string_view Words[] = {
        "the ",    "folder ", "private ", "file ",    "of ",      "and ",     "password ", "encrypted ",
        "data ",   "to ",     "in ",      "is ",      "closing ", "opening ", "archive ",  "session ",
        "backup ", "log ",    "drive ",   "a ",       "with ",    "for ",     "memo ",     "key ",
        "\r\n",    "1998 ",   "2005 ",    "Dorvane ", "list ",    "wipe ",    "restore ",  "name "};
    std::string out;
    out.reserve(length + 16);
    while (out.size() < length) out.append(Words[random.Below(std::size(Words))]);
    out.resize(length);
    return out;
}

}  // namespace dorvane::testing
