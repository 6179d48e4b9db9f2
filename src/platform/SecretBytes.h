#pragma once
// Bytes that must not outlive their use: passwords, keys, verifiers and memo records. The bytes
// live in one block of the secret arena (pages kept out of core dumps and out of swap), never
// inside the object (a string's short buffer would escape any wiping), and every block is
// overwritten before it is freed: on destruction, on assignment, when it grows into a new block
// and when it is cleared. A move hands the block over, so nothing is left behind in the object
// moved from. Bytes past the current size are kept zero, so shrinking leaves nothing either.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace dorvane {

class SecretBytes {
  public:
    using value_type = char;
    using size_type = std::size_t;
    using iterator = char*;
    using const_iterator = const char*;
    static constexpr size_type npos = std::string_view::npos;

    SecretBytes() noexcept = default;
    // Explicit, so that every copy of a secret into this type shows where it is made; assigning
    // text to an existing value needs no spelling out.
    explicit SecretBytes(std::string_view text);
    explicit SecretBytes(size_type count, char c);
    template <class It>
    requires(!std::is_integral_v<It>) explicit SecretBytes(It first, It last) {
        for (; first != last; ++first) push_back(static_cast<char>(*first));
    }
    SecretBytes(const SecretBytes& other) : SecretBytes(other.view()) {}
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(const SecretBytes& other);
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes& operator=(std::string_view text);
    ~SecretBytes();

    // Takes text's bytes and overwrites text's whole buffer (its short buffer included), for the
    // results of routines that work on plain strings.
    static SecretBytes Take(std::string& text);
    static SecretBytes Take(std::string&& text) { return Take(text); }

    size_type size() const noexcept { return size_; }
    size_type length() const noexcept { return size_; }
    size_type capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }
    char* data() noexcept { return data_; }
    const char* data() const noexcept { return data_; }
    std::string_view view() const noexcept { return {data_, size_}; }
    operator std::string_view() const noexcept { return view(); }  // NOLINT: reads as text

    char& operator[](size_type i) noexcept { return data_[i]; }
    char operator[](size_type i) const noexcept { return data_[i]; }
    char* begin() noexcept { return data_; }
    char* end() noexcept { return data_ + size_; }
    const char* begin() const noexcept { return data_; }
    const char* end() const noexcept { return data_ + size_; }
    auto rbegin() const noexcept { return view().rbegin(); }
    auto rend() const noexcept { return view().rend(); }

    // Overwrites the bytes and empties; the block stays for reuse.
    void clear() noexcept;
    void reserve(size_type count);
    void resize(size_type count, char c = '\0');
    void push_back(char c);
    SecretBytes& append(std::string_view text);
    SecretBytes& append(size_type count, char c);
    SecretBytes& operator+=(std::string_view text) { return append(text); }
    SecretBytes& operator+=(char c) {
        push_back(c);
        return *this;
    }
    SecretBytes& insert(size_type pos, std::string_view text);
    SecretBytes& erase(size_type pos = 0, size_type count = npos);
    SecretBytes substr(size_type pos = 0, size_type count = npos) const;
    SecretBytes& assign(std::string_view text) { return *this = text; }

    friend bool operator==(const SecretBytes& a, const SecretBytes& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const SecretBytes& a, std::string_view b) noexcept { return a.view() == b; }
    friend SecretBytes operator+(const SecretBytes& a, const SecretBytes& b) { return a + b.view(); }
    friend SecretBytes operator+(const SecretBytes& a, std::string_view b);
    friend SecretBytes operator+(std::string_view a, const SecretBytes& b);

  private:
    // A block of at least count bytes, the present bytes moved in and the old block wiped.
    void Grow(size_type count);

    char* data_ = nullptr;
    size_type size_ = 0;
    size_type capacity_ = 0;
};

// Overwrites every byte of the string's buffer, up to its capacity, and empties it: for plain
// strings that held a secret on their way to or from the routines that take plain strings.
void WipeString(std::string& text) noexcept;

// Overwrites the stack below the caller's frame, where calls that returned left their locals (a
// cipher's or coder's working copies) behind.
void WipeStaleStack() noexcept;

// For tests: called with each block just before it is freed (after it was overwritten).
using SecretReleaseHook = void (*)(const char* block, std::size_t size);
void SetSecretReleaseHook(SecretReleaseHook hook) noexcept;

}  // namespace dorvane
