#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "crypto/Lzw.h"
#include "platform/SecretBytes.h"
#include "platform/WipedBuffer.h"
#include "support/MemoryNeedles.h"

// What the decoder leaves behind once its result is overwritten: this process's own writable
// memory (freed blocks included) is searched for the plain text. The text is made of one
// distinctive word, so every copy of it in a freed block is found.

namespace dorvane {
namespace {

// The word over and over, a counter byte between copies: highly compressible, so the decoder's
// output outgrows its first buffer many times over.
WipedText RepeatedText(std::string_view word, std::size_t size) {
    WipedText text;
    text.reserve(size + word.size() + 1);
    for (unsigned n = 0; text.size() < size; ++n) {
        text.append(word.data(), word.size());
        text.push_back(static_cast<char>('a' + n % 7));
    }
    return text;
}

void ExpectNoCopy(testing::MemoryNeedles& needles) {
    const std::vector<std::string> found = needles.Search();
    for (const std::string& copy : found) std::fprintf(stderr, "%s\n", copy.c_str());
    EXPECT_EQ(found.size(), 0u);
}

struct LzwCase {
    const char* name;
    std::size_t textSize;
    // Bytes of the stream kept: all of it, or a cut before the end code.
    bool cut;
    bool finalChunk;
    // The output string held a shorter block of the same text before, as the block slots of the
    // archive decoder that are used again for every batch.
    bool reused;
};

TEST(DecoderResidue, LzwLeavesNoCopyOfItsOutputInFreedMemory) {
    const LzwCase cases[] = {
        {"a long text in one stream", 70000, false, true, false},
        {"a block into a string used again", 16000, false, false, true},
        {"a cut earlier chunk, padded to its old length", 5000, true, false, false},
        {"a cut last chunk", 30000, true, true, false},
    };
    unsigned seed = 3;
    for (const LzwCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::MemoryNeedles needles;
        {
            const WipedText text = RepeatedText(needles.Make("decoded text", 40, seed += 7), c.textSize);
            std::string stream = LzwCompress(std::string_view(text.data(), text.size()));
            if (c.cut) stream.resize(stream.size() / 2);
            std::string decoded;
            if (c.reused)
                LzwDecompressInto(LzwCompress(std::string_view(text.data(), 3000)), LzwLastChunk, 1 << 20,
                                  decoded);
            const bool truncated = LzwDecompressInto(stream, c.finalChunk, 1 << 20, decoded);
            EXPECT_EQ(truncated, c.cut);
            const std::size_t compared = std::min<std::size_t>(c.cut ? 100 : text.size(), decoded.size());
            EXPECT_EQ(std::string_view(decoded).substr(0, compared),
                      std::string_view(text.data(), text.size()).substr(0, compared));
            WipeString(decoded);
        }
        ExpectNoCopy(needles);
    }
}

}  // namespace
}  // namespace dorvane
