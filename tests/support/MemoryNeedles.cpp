/*
 * Keeps the search texts in one private 2 MiB anonymous mapping: its first 1 MiB is the read
 * buffer of Search, and Reserve hands out the rest to the texts Make and Copy place. Search reads
 * every writable mapping through /proc/self/mem into that buffer, piece by piece, skipping the
 * mapping itself. Nothing is freed before the destructor, which zeroes the mapping before
 * unmapping it.
 */
#include "support/MemoryNeedles.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace dorvane::testing {

namespace {
constexpr std::size_t RegionBytes = 2 << 20;
constexpr std::size_t BufferBytes = 1 << 20;
}  // namespace

MemoryNeedles::MemoryNeedles() {
    void* region = ::mmap(nullptr, RegionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) std::abort();
    begin_ = static_cast<char*>(region);
    // Texts start after the buffer, so reading into the buffer never overwrites them.
    next_ = begin_ + BufferBytes;
    // The names are short texts of the test's own: kept out of the heap's growth during a search.
    needles_.reserve(64);
}

MemoryNeedles::~MemoryNeedles() {
    std::memset(begin_, 0, RegionBytes);
    ::munmap(begin_, RegionBytes);
}

std::string_view MemoryNeedles::Make(const char* name, std::size_t size, unsigned seed) {
    char* at = Reserve(size);
    char* wide = Reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        // Each byte steps seed on, so the same seed and size give the same text; the 56-character
        // alphabet leaves out l, o, I, O, 0 and 1.
        seed = seed * 1103515245u + 12345u;
        at[i] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"[(seed >> 16) % 56];
        wide[2 * i] = at[i];
        // The UTF-16LE copy puts a zero byte after each letter: "ab" becomes a, 0, b, 0.
        wide[2 * i + 1] = '\0';
    }
    needles_.push_back({name, {at, size}});
    needles_.push_back({std::string(name) + " (UTF-16)", {wide, 2 * size}});
    return {at, size};
}

std::string_view MemoryNeedles::Copy(const char* name, std::string_view bytes) {
    char* at = Reserve(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    needles_.push_back({name, {at, bytes.size()}});
    return {at, bytes.size()};
}

char* MemoryNeedles::Reserve(std::size_t size) {
    char* at = next_;
    next_ += size;
    // A text that does not fit in what is left of the region ends the process.
    if (next_ > begin_ + RegionBytes) std::abort();
    return at;
}

std::vector<std::string> MemoryNeedles::Search() {
    std::vector<std::string> found;
    std::ifstream maps("/proc/self/maps");
    const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (mem < 0) return {"cannot open /proc/self/mem"};
    std::size_t longest = 0;
    for (const Needle& n : needles_) longest = std::max(longest, n.bytes.size());
    const auto skipLow = reinterpret_cast<std::uintptr_t>(begin_);
    const std::uintptr_t skipHigh = skipLow + RegionBytes;
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, name;
        fields >> range >> perms >> offset >> device >> inode >> name;
        if (perms.size() < 2 || perms[1] != 'w') continue;
        const auto dash = range.find('-');
        const std::uintptr_t low = std::stoull(range.substr(0, dash), nullptr, 16);
        const std::uintptr_t high = std::stoull(range.substr(dash + 1), nullptr, 16);
        // The sanitizer's shadow: terabytes reserved, no data of the program's.
        if (high - low > (std::uintptr_t{4} << 30)) continue;
        for (std::uintptr_t at = low; at < high;) {
            if (at >= skipLow && at < skipHigh) {
                at = skipHigh;
                continue;
            }
            std::uintptr_t end = std::min<std::uintptr_t>(high, at + BufferBytes);
            // A piece that would run into the skipped mapping stops at its start; the next pass
            // jumps past it.
            if (at < skipLow && end > skipLow) end = skipLow;
            const ssize_t got = ::pread(mem, begin_, end - at, static_cast<off_t>(at));
            // An unreadable range is passed over to the piece's end.
            if (got <= 0) {
                at = end;
                continue;
            }
            const std::string_view chunk(begin_, static_cast<std::size_t>(got));
            for (const Needle& n : needles_) {
                for (std::size_t hit = chunk.find(n.bytes); hit != std::string_view::npos;
                     hit = chunk.find(n.bytes, hit + 1)) {
                    char where[200];
                    std::snprintf(where, sizeof where, "%s at %#lx (%s %s)", n.name.c_str(),
                                  static_cast<unsigned long>(at + hit), perms.c_str(),
                                  name.empty() ? "anonymous" : name.c_str());
                    found.emplace_back(where);
                }
            }
            // Overlap the next piece, so that no copy hides across the boundary.
            const std::uintptr_t step = static_cast<std::uintptr_t>(got);
            // With 1 MiB read and a longest text of 64 bytes, at moves 1048513 bytes, so the last
            // 63 bytes are read again with the next piece; the range's last piece moves the whole
            // way.
            at += step > longest && end < high ? step - longest + 1 : step;
        }
    }
    ::close(mem);
    // The buffer held the last piece read: nothing of it may stay behind for the next search.
    std::memset(begin_, 0, BufferBytes);
    return found;
}

}  // namespace dorvane::testing
