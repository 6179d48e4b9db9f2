#pragma once
// A search of the process's own writable memory (/proc/self/mem over /proc/self/maps) for texts
// that must be gone, as bytes and as the UTF-16LE a window's text holds them in. The texts and
// the search's own read buffer live in one mapping the search skips, so that only copies the
// program made are found.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::testing {

class MemoryNeedles {
  public:
    MemoryNeedles();
    ~MemoryNeedles();
    MemoryNeedles(const MemoryNeedles&) = delete;
    MemoryNeedles& operator=(const MemoryNeedles&) = delete;

    // A distinctive text of size letters and digits, never spelt out in the program; searched
    // for as bytes and as UTF-16LE.
    std::string_view Make(const char* name, std::size_t size, unsigned seed);
    // Bytes the program made (a key): searched for as they are.
    std::string_view Copy(const char* name, std::string_view bytes);

    // Every copy found outside the mapping, as "name at address (mapping)"; a UTF-16LE copy is
    // named "name (UTF-16)".
    std::vector<std::string> Search();

  private:
    struct Needle {
        std::string name;
        std::string_view bytes;
    };
    char* Reserve(std::size_t size);

    char* begin_ = nullptr;
    char* next_ = nullptr;
    std::vector<Needle> needles_;
};

}  // namespace dorvane::testing
