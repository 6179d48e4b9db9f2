#include <gtest/gtest.h>

#include <vector>

#include "TestBytes.h"
#include "crypto/CryptoErrors.h"
#include "crypto/Lzw.h"

namespace dorvane {
namespace {

using testing::FromHex;
using testing::ToHex;

constexpr bool Final = true;
constexpr bool Earlier = false;

// Reads the codes of a stream as the format defines them: least significant bit first, 257 makes
// every later code one bit wider, 258 returns to 9 bits, 256 ends.
std::vector<unsigned> CodesOf(std::string_view stream) {
    std::vector<unsigned> codes;
    std::uint64_t bits = 0;
    int available = 0;
    int width = 9;
    std::size_t at = 0;
    for (;;) {
        while (available < width) {
            if (at == stream.size()) return codes;
            bits |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(stream[at++])) << available;
            available += 8;
        }
        const unsigned code = static_cast<unsigned>(bits & ((1u << width) - 1));
        bits >>= width;
        available -= width;
        codes.push_back(code);
        if (code == 257) ++width;
        if (code == 258) width = 9;
        if (code == 256) return codes;
    }
}

// Packs (code, width) pairs the way the encoder does.
std::string Pack(const std::vector<std::pair<unsigned, int>>& codes) {
    std::string out;
    std::uint64_t bits = 0;
    int pending = 0;
    for (const auto& [code, width] : codes) {
        bits |= static_cast<std::uint64_t>(code) << pending;
        pending += width;
        while (pending >= 8) {
            out.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            pending -= 8;
        }
    }
    return out;
}

std::string RoundTrip(const std::string& text) {
    const LzwDecoded decoded = LzwDecompress(LzwCompress(text), Final, text.size());
    EXPECT_FALSE(decoded.Truncated);
    return decoded.Text;
}

TEST(Lzw, OneByteIsItsCodeThenEndAndTwoZeros) {
    EXPECT_EQ(ToHex(LzwCompress("A")), "41000200");
    EXPECT_EQ(CodesOf(LzwCompress("A")), (std::vector<unsigned>{65, 256}));
    EXPECT_EQ(RoundTrip("A"), "A");
}

TEST(Lzw, WidensOnceJustBeforeTheFirstCodeThatNeedsTenBits) {
    testing::TestRandom random(3);
    const std::string text = testing::RandomBytes(random, 900, 16, 'a');
    const std::vector<unsigned> codes = CodesOf(LzwCompress(text));
    std::size_t widenings = 0;
    std::size_t firstWide = codes.size();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == 257) ++widenings;
        if (codes[i] >= 512 && firstWide == codes.size()) firstWide = i;
    }
    ASSERT_LT(firstWide, codes.size()) << "the input must reach code 512";
    EXPECT_EQ(widenings, 1u);
    EXPECT_EQ(codes[firstWide - 1], 257u);
    EXPECT_EQ(RoundTrip(text), text);
}

TEST(Lzw, PrunesWhenCode4096IsAssignedAndRestartsAtNineBits) {
    testing::TestRandom random(4);
    const std::string text = testing::RandomBytes(random, 30000, 16, 'a');
    const std::vector<unsigned> codes = CodesOf(LzwCompress(text));
    std::size_t prunes = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] != 258) continue;
        ++prunes;
        EXPECT_LT(codes[i + 1], 512u) << "the code after a pruning is read at 9 bits";
    }
    EXPECT_GE(prunes, 2u);
    EXPECT_EQ(codes.back(), 256u);
    EXPECT_EQ(RoundTrip(text), text);
}

// 8641 bytes of this text end exactly where code 4096 is assigned and the dictionary pruned.
std::string PrunedAtTheEnd(std::string* lastByte = nullptr) {
    testing::TestRandom random(1);
    const std::string text = testing::RandomBytes(random, 8641, 16, 'a');
    if (lastByte) *lastByte = text.substr(8640);
    return text;
}

TEST(Lzw, LastCodeAfterAPruningGetsEveryWideningItNeeds) {
    // Two more bytes follow a path of the pruned dictionary to an entry above 1023: the stream ends
    // with the pruning, two widenings and that code (widened once, it would be written 10 bits wide
    // and decode to other bytes).
    testing::TestRandom random(1);
    const std::string source = testing::RandomBytes(random, 8641 + 700, 16, 'a');
    const std::string text = PrunedAtTheEnd() + source.substr(605, 2);
    const std::vector<unsigned> codes = CodesOf(LzwCompress(text));
    ASSERT_GE(codes.size(), 5u);
    const std::vector<unsigned> tail(codes.end() - 5, codes.end());
    EXPECT_EQ(tail[0], 258u);
    EXPECT_EQ(tail[1], 257u);
    EXPECT_EQ(tail[2], 257u);
    EXPECT_GE(tail[3], 1024u);
    EXPECT_EQ(tail[4], 256u);
    EXPECT_EQ(RoundTrip(text), text);
}

TEST(Lzw, CodeOfTheEntryBeingMadeDecodesAlsoSecondAfterAPruning) {
    // After the pruning the text goes on "j" c "j" c: the first code covers c "j", and the second is
    // the entry the encoder has just made for it (c "j" c), the code the decoder does not have yet.
    std::string c;
    const std::string text = PrunedAtTheEnd(&c) + "j" + c + "j" + c + "z";
    const std::vector<unsigned> codes = CodesOf(LzwCompress(text));
    ASSERT_GE(codes.size(), 7u);
    const std::vector<unsigned> tail(codes.end() - 7, codes.end());
    EXPECT_EQ(tail, (std::vector<unsigned>{258, 444, 257, 257, 1418, 'z', 256}));
    EXPECT_EQ(RoundTrip(text), text);
    // The simplest case: "AAA" is "A" then the code being made.
    EXPECT_EQ(CodesOf(LzwCompress("AAA")), (std::vector<unsigned>{'A', 259, 256}));
    EXPECT_EQ(RoundTrip("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"), std::string(41, 'A'));
}

TEST(Lzw, TruncatedStreamsGiveThePaddedResultAndSaySo) {
    testing::TestRandom random(8);
    const std::string text = testing::TextLike(random, 3000);
    const std::string stream = LzwCompress(text);
    const std::string half = stream.substr(0, stream.size() / 2);

    const LzwDecoded last = LzwDecompress(half, Final, 16000);
    EXPECT_TRUE(last.Truncated);
    ASSERT_GT(last.Text.size(), 2u);
    EXPECT_EQ(last.Text.substr(last.Text.size() - 2), std::string(2, '\0'));
    const std::string decoded = last.Text.substr(0, last.Text.size() - 2);
    EXPECT_EQ(text.substr(0, decoded.size()), decoded);

    const LzwDecoded earlier = LzwDecompress(half, Earlier, 16000);
    EXPECT_TRUE(earlier.Truncated);
    ASSERT_EQ(earlier.Text.size(), 16000u);
    EXPECT_EQ(earlier.Text.substr(0, decoded.size()), decoded);
    EXPECT_EQ(earlier.Text.substr(decoded.size()), std::string(16000 - decoded.size(), '\0'));

    // A short stream caps the padding at the old buffer of 200 characters per stream byte.
    const std::string tiny = Pack({{'x', 9}, {'y', 9}, {0, 6}});
    const LzwDecoded capped = LzwDecompress(tiny, Earlier, 16000);
    EXPECT_TRUE(capped.Truncated);
    EXPECT_EQ(capped.Text, std::string("xy") + std::string(200 * tiny.size() - 2, '\0'));

    EXPECT_FALSE(LzwDecompress(stream, Earlier, 16000).Truncated);
}

TEST(Lzw, RefusesStreamsNoEncoderWrites) {
    const struct {
        const char* what;
        std::vector<std::pair<unsigned, int>> codes;
    } cases[] = {
        {"first code above a byte", {{300, 9}, {256, 9}, {0, 9}, {0, 9}}},
        {"first code is the end", {{256, 9}, {0, 9}, {0, 9}}},
        {"code beyond the next free one", {{'a', 9}, {'b', 9}, {261, 9}, {256, 9}, {0, 9}, {0, 9}}},
        {"widened past 12 bits",
         {{'a', 9}, {257, 9}, {257, 10}, {257, 11}, {257, 12}, {256, 13}, {0, 13}, {0, 13}}},
        // After the pruning nothing is collected, so 259 is the next free code; the first code after a
        // pruning makes no entry and cannot be the one being made.
        {"code being made right after a pruning", {{'a', 9}, {'b', 9}, {258, 9}, {259, 9}, {256, 9}, {0, 9}}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(LzwDecompress(Pack(c.codes), Final, 100), DamagedDataError) << c.what;
    EXPECT_THROW(LzwDecompress("", Final, 100), DamagedDataError);
    EXPECT_THROW(LzwDecompress("A", Final, 100), DamagedDataError);
    EXPECT_THROW(LzwCompress(""), InvalidCipherArgument);
}

TEST(Lzw, NeverDecodesPastTheCallersLimit) {
    const std::string stream = LzwCompress(std::string(16001, 'a'));
    EXPECT_THROW(LzwDecompress(stream, Final, 16000), DamagedDataError);
    EXPECT_EQ(LzwDecompress(stream, Final, 16001).Text, std::string(16001, 'a'));
}

TEST(Lzw, RandomRoundTrips) {
    testing::TestRandom random(21);
    for (int alphabet : {2, 3, 5, 16, 95, 256}) {
        for (std::size_t length : {1, 2, 3, 17, 511, 4000, 16000, 70000}) {
            const std::string text = testing::RandomBytes(random, length, alphabet, alphabet == 256 ? 0 : 32);
            ASSERT_EQ(RoundTrip(text), text) << alphabet << " " << length;
        }
    }
    for (std::size_t length : {100, 16000, 65536}) {
        const std::string text = testing::TextLike(random, length);
        ASSERT_EQ(RoundTrip(text), text) << length;
    }
}

TEST(Lzw, StringsUsedAgainGiveWhatFreshOnesGive) {
    // One string per direction carries over whatever the call before left in it: longer and
    // shorter results, random bytes, and truncated streams whose padding must be NULs.
    testing::TestRandom random(5);
    const std::string noise = testing::RandomBytes(random, 16000, 256, 0);
    const std::string text = testing::TextLike(random, 16000);
    const std::string cut = LzwCompress(text).substr(0, 900);
    std::string coded = LzwCompress(noise);
    std::string plain = noise;
    for (const std::string& input :
         {text, noise.substr(0, 5), noise, text.substr(0, 3000), std::string("q")}) {
        LzwCompressInto(input, coded);
        ASSERT_EQ(coded, LzwCompress(input)) << input.size();
        ASSERT_FALSE(LzwDecompressInto(coded, Final, 16000, plain));
        ASSERT_EQ(plain, input);
    }
    for (bool final : {Final, Earlier}) {
        plain = noise;
        ASSERT_TRUE(LzwDecompressInto(cut, final, 16000, plain));
        EXPECT_EQ(plain, LzwDecompress(cut, final, 16000).Text) << final;
    }
}

}  // namespace
}  // namespace dorvane
