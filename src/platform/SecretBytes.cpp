/*
 * Keeps secret bytes in blocks from the secret arena and overwrites bytes before a block is
 * released or the length shrinks. Each growth allocates a new block, copies the contents, and
 * wipes and frees the old block through Release, which also passes the zeroed block to an optional
 * hook. Input that lies inside this value's own block is copied first, because growing would free
 * or shift it. WipeString and WipeStaleStack clear copies that live outside the arena.
 */
#include "platform/SecretBytes.h"

#include <string.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/SecretArena.h"

namespace dorvane {

namespace {

// Loaded on every release, so a hook can be installed or removed while other threads free secrets.
std::atomic<SecretReleaseHook> releaseHook{nullptr};

// explicit_bzero is a call the compiler may not drop as a dead store.
void Overwrite(char* bytes, std::size_t count) noexcept {
    if (count != 0) explicit_bzero(bytes, count);
}

void Release(char* block, std::size_t capacity) noexcept {
    if (block == nullptr) return;
    // The whole capacity is wiped, not just the size, and FreeSecretBlock requires the block to be
    // zero when it comes back.
    Overwrite(block, capacity);
    if (const SecretReleaseHook hook = releaseHook.load()) hook(block, capacity);
    FreeSecretBlock(block, capacity);
}

}  // namespace

void SetSecretReleaseHook(SecretReleaseHook hook) noexcept {
    releaseHook.store(hook);
}

void WipeString(std::string& text) noexcept {
    // Growing to the capacity already writes zeros past the contents: only the contents are left.
    const std::size_t used = text.size();
    text.resize(text.capacity());
    Overwrite(text.data(), used);
    text.clear();
}

[[gnu::noinline]] void WipeStaleStack() noexcept {
    // A frame this large covers stack that earlier, deeper calls used, and noinline keeps it from
    // being merged into the caller's frame.
    char area[256 * 1024];
    explicit_bzero(area, sizeof area);
    // The area is used, so the overwrite cannot be dropped.
    asm volatile("" : : "r"(area) : "memory");
}

SecretBytes::SecretBytes(std::string_view text) {
    append(text);
}

SecretBytes::SecretBytes(size_type count, char c) {
    append(count, c);
}

// The moved-from value is left with no block, so its destructor releases nothing.
SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

SecretBytes& SecretBytes::operator=(const SecretBytes& other) {
    // Assigning through the view builds the copy in a new block before the old one is released.
    if (this != &other) *this = other.view();
    return *this;
}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        Release(data_, capacity_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

SecretBytes& SecretBytes::operator=(std::string_view text) {
    // The text may be a part of this very value: build apart, then swap in.
    SecretBytes copy;
    copy.append(text);
    return *this = std::move(copy);
}

SecretBytes::~SecretBytes() {
    Release(data_, capacity_);
}

SecretBytes SecretBytes::Take(std::string& text) {
    // The secret is copied into the arena before the plain string is wiped, so the caller's string
    // ends empty.
    SecretBytes taken(std::string_view{text});
    WipeString(text);
    return taken;
}

void SecretBytes::clear() noexcept {
    Overwrite(data_, size_);
    size_ = 0;
}

void SecretBytes::Grow(size_type count) {
    if (count <= capacity_) return;
    // Capacity at least doubles and never starts below 16, so pushing bytes one at a time from
    // empty allocates 16, then 32, then 64.
    const size_type capacity = std::max({count, capacity_ * 2, size_type{16}});
    char* block = AllocateSecretBlock(capacity);
    if (size_ != 0) std::memcpy(block, data_, size_);
    Release(data_, capacity_);
    data_ = block;
    capacity_ = capacity;
}

void SecretBytes::reserve(size_type count) {
    Grow(count);
}

void SecretBytes::resize(size_type count, char c) {
    if (count <= size_) {
        Overwrite(data_ + count, size_ - count);
    } else {
        Grow(count);
        std::memset(data_ + size_, c, count - size_);
    }
    size_ = count;
}

void SecretBytes::push_back(char c) {
    Grow(size_ + 1);
    data_[size_++] = c;
}

SecretBytes& SecretBytes::append(std::string_view text) {
    return insert(size_, text);
}

SecretBytes& SecretBytes::append(size_type count, char c) {
    resize(size_ + count, c);
    return *this;
}

SecretBytes& SecretBytes::insert(size_type pos, std::string_view text) {
    if (pos > size_) throw std::out_of_range("SecretBytes::insert");
    if (text.empty()) return *this;
    // Checking against capacity rather than size also catches views into the unused tail of the
    // block.
    if (data_ != nullptr && text.data() >= data_ && text.data() < data_ + capacity_) {
        // A part of this very value: growing or shifting would change it under the copy.
        const SecretBytes copy(text);
        return insert(pos, copy.view());
    }
    Grow(size_ + text.size());
    std::memmove(data_ + pos + text.size(), data_ + pos, size_ - pos);
    std::memcpy(data_ + pos, text.data(), text.size());
    size_ += text.size();
    return *this;
}

SecretBytes& SecretBytes::erase(size_type pos, size_type count) {
    if (pos > size_) throw std::out_of_range("SecretBytes::erase");
    // A count past the end, such as npos, erases everything from pos on.
    count = std::min(count, size_ - pos);
    std::memmove(data_ + pos, data_ + pos + count, size_ - pos - count);
    // After the shift, the last count bytes are stale duplicates, and they are wiped before the
    // size drops.
    Overwrite(data_ + size_ - count, count);
    size_ -= count;
    return *this;
}

SecretBytes SecretBytes::substr(size_type pos, size_type count) const {
    if (pos > size_) throw std::out_of_range("SecretBytes::substr");
    return SecretBytes(view().substr(pos, count));
}

SecretBytes operator+(const SecretBytes& a, std::string_view b) {
    SecretBytes sum;
    // Reserving the total first means one allocation, with no intermediate block that would have
    // to be wiped and freed.
    sum.reserve(a.size() + b.size());
    sum.append(a.view());
    sum.append(b);
    return sum;
}

SecretBytes operator+(std::string_view a, const SecretBytes& b) {
    SecretBytes sum;
    sum.reserve(a.size() + b.size());
    sum.append(a);
    sum.append(b.view());
    return sum;
}

}  // namespace dorvane
