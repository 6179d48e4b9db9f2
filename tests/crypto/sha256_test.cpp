/*
 * Checks SHA-256 against the published digests and shows that feeding Sha256Digest in pieces of
 * any size, or not at all, gives the same digest as the one-shot Sha256 call.
 */
#include <gtest/gtest.h>

#include <string>

#include "crypto/Sha256.h"

namespace dorvane {
namespace {

// Writes each byte as two lowercase hex digits, high nibble first, matching the form of the
// expected digests.
std::string Hex(const std::string& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : bytes) {
        hex += Digits[byte >> 4];
        hex += Digits[byte & 15];
    }
    return hex;
}

// The published examples, and lengths on each side of the padding's block boundaries.
TEST(Sha256Test, GivesThePublishedDigests) {
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pqrs"
         "tnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // Lengths 55, 56 and 64 sit on the padding's edges: 55 bytes plus the 0x80 byte and the 8-byte
    // length fill one 64-byte block exactly, while 56 bytes need a second block.
    for (const auto& c : cases) EXPECT_EQ(Hex(Sha256(c.bytes)), c.digest) << c.bytes.size() << " bytes";
}

// Pieces that end inside a block, on its boundary and across several blocks give the digest of
// the whole.
TEST(Sha256Test, PiecesGiveTheDigestOfTheWhole) {
    std::string bytes;
    // The value i*7 + i/256 makes neighbouring bytes differ, so a piece added at the wrong offset
    // changes the digest.
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7 + i / 256);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{55}, std::size_t{64},
                                    std::size_t{65}, std::size_t{130}, std::size_t{999}}) {
        Sha256Digest digest;
        digest.Add("");
        // The last piece is shorter whenever 1000 is no multiple of the piece size, for example
        // 999 and then 1.
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            digest.Add(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(Hex(digest.Finish()), Hex(Sha256(bytes))) << "pieces of " << piece;
    }
    // Finish with nothing added gives the digest of the empty input.
    Sha256Digest none;
    EXPECT_EQ(Hex(none.Finish()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
}  // namespace dorvane
