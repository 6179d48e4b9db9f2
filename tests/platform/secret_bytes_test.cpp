/*
 * These tests check that SecretBytes leaves no secret bytes behind. A release hook records every
 * freed block along with whether it was all zero when handed back. Tests then check wiping on
 * destruction, growth, move assignment and shrinking, plus string-like operations and Take from a
 * std::string. The fixture installs the hook in SetUp and clears it in TearDown, so each test sees
 * only its own frees.
 */
#include "platform/SecretBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace dorvane {
namespace {

// Every block the type frees, with whether it was all zero when it was handed back.
struct FreedBlock {
    // Compared by address only, never dereferenced after the free.
    const char* Block;
    std::size_t Size;
    bool AllZero;
};
// A global, because the hook is a plain function with no context. It points at the fixture's
// vector only between SetUp and TearDown.
std::vector<FreedBlock>* freed = nullptr;

// Frees outside a test are ignored. The zero check covers the full size at the moment of release.
void RecordRelease(const char* block, std::size_t size) {
    if (freed == nullptr) return;
    freed->push_back({block, size, std::all_of(block, block + size, [](char c) { return c == '\0'; })});
}

class SecretBytesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        freed = &blocks_;
        SetSecretReleaseHook(RecordRelease);
    }
    void TearDown() override {
        SetSecretReleaseHook(nullptr);
        freed = nullptr;
    }
    // The one freed block that was at address, which must have come back overwritten.
    void ExpectFreedWiped(const char* address) {
        const auto found = std::find_if(blocks_.begin(), blocks_.end(),
                                        [&](const FreedBlock& b) { return b.Block == address; });
        ASSERT_NE(found, blocks_.end()) << "the block was not freed";
        EXPECT_TRUE(found->AllZero);
    }
    // Nothing of an earlier value may stay past the end of the present one.
    static void ExpectTailZero(const SecretBytes& s) {
        // Checks every byte in [size, capacity), the part an earlier, longer value could have
        // occupied.
        for (std::size_t i = s.size(); i < s.capacity(); ++i) ASSERT_EQ(s.data()[i], '\0') << "byte " << i;
    }
    std::vector<FreedBlock> blocks_;
};

TEST_F(SecretBytesTest, ShortAndLongValuesAreWipedWhenReleased) {
    // Both a two-byte and a 300-byte value must come back wiped at the address data() gave while
    // alive.
    for (const std::string& text : {std::string("pw"), std::string(300, 'k')}) {
        const char* address = nullptr;
        {
            const SecretBytes secret(text);
            ASSERT_EQ(secret.view(), text);
            address = secret.data();
        }
        ExpectFreedWiped(address);
    }
}

TEST_F(SecretBytesTest, GrowingWipesTheBlockItLeaves) {
    SecretBytes secret("password");
    const char* first = secret.data();
    const std::size_t firstCapacity = secret.capacity();
    while (secret.capacity() == firstCapacity) secret.push_back('x');
    ExpectFreedWiped(first);
    EXPECT_EQ(secret.view().substr(0, 8), "password");
    EXPECT_EQ(secret.size(), firstCapacity + 1);
    ExpectTailZero(secret);

    const char* second = secret.data();
    // Prepending 100 bytes outgrows the current block, so the second block must be freed wiped
    // too.
    secret.insert(0, std::string(100, 'p'));
    ExpectFreedWiped(second);
    EXPECT_EQ(secret.view().substr(100, 8), "password");
}

TEST_F(SecretBytesTest, MovingHandsTheBlockOverAndAssignmentWipesTheOldOne) {
    SecretBytes source("moved secret");
    const char* block = source.data();
    // Move construction takes the block without freeing anything. The source is left with a null
    // pointer and zero capacity.
    SecretBytes target(std::move(source));
    EXPECT_EQ(target.data(), block);
    EXPECT_EQ(target, "moved secret");
    EXPECT_EQ(source.data(), nullptr);  // NOLINT: the moved-from state is what is tested
    EXPECT_EQ(source.capacity(), 0U);
    EXPECT_TRUE(blocks_.empty());

    SecretBytes other("another secret");
    const char* otherBlock = other.data();
    // Move assignment wipes and frees the target's previous block and takes over the source's
    // block.
    other = std::move(target);
    ExpectFreedWiped(otherBlock);
    EXPECT_EQ(other.data(), block);

    const char* copied = other.data();
    // Assigning from a temporary wipes the block held before.
    other = SecretBytes("third");
    ExpectFreedWiped(copied);
    EXPECT_EQ(other, "third");
}

TEST_F(SecretBytesTest, ShrinkingLeavesNoByteBehindTheEnd) {
    struct Case {
        const char* Name;
        void (*Shrink)(SecretBytes&);
        std::string_view Left;
    };
    const Case cases[] = {
        {"clear", [](SecretBytes& s) { s.clear(); }, ""},
        {"resize", [](SecretBytes& s) { s.resize(3); }, "abc"},
        {"erase front", [](SecretBytes& s) { s.erase(0, 5); }, "fghij"},
        {"erase middle", [](SecretBytes& s) { s.erase(2, 3); }, "abfghij"},
        {"erase tail", [](SecretBytes& s) { s.erase(4); }, "abcd"},
    };
    // Each shrink keeps the same block and zeros what lies past the new end. For example,
    // erase(2,3) on "abcdefghij" gives "abfghij", and bytes 7 to 9 must become zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SecretBytes secret("abcdefghij");
        const char* block = secret.data();
        c.Shrink(secret);
        EXPECT_EQ(secret, c.Left);
        EXPECT_EQ(secret.data(), block);
        ExpectTailZero(secret);
    }
}

TEST_F(SecretBytesTest, TextOperationsGiveTheBytesAStringWould) {
    SecretBytes s("bc");
    s.insert(0, "a");
    s += "de";
    s.append(2, '\xFF');
    s.push_back('\0');
    EXPECT_EQ(s.view(), std::string_view("abcde\xFF\xFF\0", 8));
    EXPECT_EQ(s.substr(1, 3), "bcd");
    EXPECT_EQ("<" + s.substr(0, 2) + ">", "<ab>");
    EXPECT_EQ(std::string(s.rbegin(), s.rend()), std::string_view("\0\xFF\xFF"
                                                                  "edcba",
                                                                  8));
    // A part of the value itself, also across a growth.
    s = s.substr(0, 5);
    s.append(s.view());
    s.insert(0, s.view().substr(0, 5));
    EXPECT_EQ(s, "abcdeabcdeabcde");
    // Assigning from a view into its own bytes must still give "abcde".
    s = s.view().substr(5, 5);
    EXPECT_EQ(s, "abcde");
    // Positions past size 5 throw std::out_of_range, as std::string would.
    EXPECT_THROW(s.erase(6), std::out_of_range);
    EXPECT_THROW(s.insert(6, "x"), std::out_of_range);
}

TEST_F(SecretBytesTest, TakingFromAPlainStringOverwritesItsBuffer) {
    for (const std::string& text : {std::string("short"), std::string(200, 's')}) {
        std::string plain = text;
        const std::size_t capacity = plain.capacity();
        const char* buffer = plain.data();
        // Take moves the value out, then leaves the string empty with the same buffer and
        // capacity, every byte of it zeroed.
        const SecretBytes taken = SecretBytes::Take(plain);
        EXPECT_EQ(taken.view(), text);
        EXPECT_TRUE(plain.empty());
        // Same buffer (nothing reallocated and left behind), every byte of it overwritten.
        ASSERT_EQ(plain.data(), buffer);
        ASSERT_EQ(plain.capacity(), capacity);
        for (std::size_t i = 0; i < capacity; ++i) ASSERT_EQ(buffer[i], '\0') << "byte " << i;
    }
}

}  // namespace
}  // namespace dorvane
