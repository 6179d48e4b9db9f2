#pragma once
// Buffers that held plain text of a user's files (a decode, a folder's open or listing): their
// storage is overwritten before it goes back to the heap, so freed memory keeps no copy. Only at
// release, so the cost is one pass over each buffer in its lifetime, not one per use.

#include <string.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/SecretBytes.h"

namespace dorvane {

template <class T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() noexcept = default;
    template <class U>
    WipingAllocator(const WipingAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
    void deallocate(T* block, std::size_t count) noexcept {
        explicit_bzero(block, count * sizeof(T));
        std::allocator<T>().deallocate(block, count);
    }
    template <class U>
    bool operator==(const WipingAllocator<U>&) const noexcept {
        return true;
    }
};

using WipedBuffer = std::vector<char, WipingAllocator<char>>;
// Short texts stay inside the object (no allocation to wipe): for longer plain pieces only.
using WipedText = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

// Overwrites a plain string's buffer when the scope ends, however it ends.
class WipedOnExit {
  public:
    explicit WipedOnExit(std::string& text) noexcept : text_(text) {}
    ~WipedOnExit() { WipeString(text_); }
    WipedOnExit(const WipedOnExit&) = delete;
    WipedOnExit& operator=(const WipedOnExit&) = delete;

  private:
    std::string& text_;
};

// Room for count bytes in a plain string that holds plain text. A plain reserve, resize or append
// hands the old buffer back to the heap as it is; here it is overwritten first. A new buffer is at
// least twice the old one, so growing by small steps stays amortised.
inline void ReserveWiped(std::string& text, std::size_t count) {
    if (count <= text.capacity()) return;
    std::string larger;
    larger.reserve(std::max(count, 2 * text.capacity()));
    larger.assign(text);
    WipeString(text);
    text.swap(larger);
}

}  // namespace dorvane
