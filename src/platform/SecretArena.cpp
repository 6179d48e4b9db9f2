#include "platform/SecretArena.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <new>

namespace dorvane {

namespace {

// Blocks up to a page share pages by size class; a larger block has pages of its own.
constexpr std::size_t SmallestClass = 16;
constexpr std::size_t ClassCount = 9;  // 16 .. 4096
constexpr std::size_t ChunkBytes = 64 * 1024;

std::size_t PageSize() {
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t ClassOf(std::size_t size) {
    std::size_t index = 0;
    for (std::size_t block = SmallestClass; block < size; block <<= 1) ++index;
    return index;
}

std::size_t RoundToPages(std::size_t size) {
    const std::size_t page = PageSize();
    return (size + page - 1) / page * page;
}

// Fresh anonymous pages, zero, left out of core dumps and locked when the limit allows; nullptr
// when there are none.
char* MapSecretPages(std::size_t bytes) {
    void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return nullptr;
    ::madvise(pages, bytes, MADV_DONTDUMP);
    // The system call itself: the address sanitizer turns the library's mlock into a no-op.
    // Beyond RLIMIT_MEMLOCK it fails and the pages stay unlocked.
    ::syscall(SYS_mlock, pages, bytes);
    return static_cast<char*>(pages);
}

void UnmapSecretPages(char* pages, std::size_t bytes) noexcept {
    ::syscall(SYS_munlock, pages, bytes);
    ::munmap(pages, bytes);
}

struct FreeBlock {
    FreeBlock* next;
};

// Freed small blocks by class. Chunks are never unmapped: the arena's size is the peak of the
// secrets held at once, a few pages in practice.
class Arena {
  public:
    char* Allocate(std::size_t size) {
        if (size > PageSize()) {
            char* pages = MapSecretPages(RoundToPages(size));
            if (pages == nullptr) throw std::bad_alloc();
            return pages;
        }
        const std::size_t index = ClassOf(size);
        const std::size_t block = SmallestClass << index;
        const std::lock_guard lock(mutex_);
        if (free_[index] == nullptr) {
            char* chunk = MapSecretPages(ChunkBytes);
            if (chunk == nullptr) throw std::bad_alloc();
            for (std::size_t at = ChunkBytes; at >= block; at -= block) Push(index, chunk + at - block);
        }
        FreeBlock* taken = free_[index];
        free_[index] = taken->next;
        taken->next = nullptr;  // the block is handed out zero
        return reinterpret_cast<char*>(taken);
    }

    void Free(char* block, std::size_t size) noexcept {
        if (size > PageSize()) {
            UnmapSecretPages(block, RoundToPages(size));
            return;
        }
        const std::lock_guard lock(mutex_);
        Push(ClassOf(size), block);
    }

  private:
    void Push(std::size_t index, char* block) {
        auto* entry = reinterpret_cast<FreeBlock*>(block);
        entry->next = free_[index];
        free_[index] = entry;
    }

    std::mutex mutex_;
    std::array<FreeBlock*, ClassCount> free_{};
};

Arena& TheArena() {
    // Never destroyed: secrets held by objects that outlive main are released into it too.
    static Arena* arena = new Arena;
    return *arena;
}

}  // namespace

char* AllocateSecretBlock(std::size_t size) {
    return TheArena().Allocate(size);
}

void FreeSecretBlock(char* block, std::size_t size) noexcept {
    TheArena().Free(block, size);
}

}  // namespace dorvane
