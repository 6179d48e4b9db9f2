#include <gtest/gtest.h>

#include "TestBytes.h"
#include "crypto/CryptoErrors.h"
#include "crypto/Huffman.h"

namespace dorvane {
namespace {

using testing::FromHex;
using testing::ToHex;

TEST(Huffman, StoresWhatCodingWouldNotShorten) {
    EXPECT_EQ(HuffmanEncode(""), "HE0\r");
    EXPECT_EQ(HuffmanEncode("zzzzzzzz"), "HE0\rzzzzzzzz");
    EXPECT_EQ(HuffmanEncode("q"), "HE0\rq");
    EXPECT_EQ(HuffmanDecode("HE0\rzzzzzzzz", 100), "zzzzzzzz");
}

TEST(Huffman, CodesByTheTreeOfItsOwnMergeRule) {
    // Header: tag, Xor of the bytes, length, symbol count, (symbol, code length) pairs, then the
    // code bits of the symbols in ascending order (root first, least significant bit first) and
    // the payload.
    const struct {
        const char* text;
        const char* coded;
    } cases[] = {
        // Two symbols: one bit each, coded although the result is longer than the input.
        {"ab",
         "48453"
         "30D"
         "03"
         "02000000"
         "0200"
         "6101"
         "6201"
         "02"
         "02"},
        // Weights 3, 5, 1: leaf 0 (a) left and leaf 2 (c) right, then b left of them: b=0 a=10 c=11.
        {"aaabbbbbc",
         "48453"
         "30D"
         "60"
         "09000000"
         "0300"
         "6102"
         "6201"
         "6302"
         "19"
         "1518"},
        // Weights 5, 3, 1: leaf 2 (c) left and leaf 1 (b) right, then a left of them: a=0 c=10 b=11.
        {"aaaaabbbc",
         "48453"
         "30D"
         "60"
         "09000000"
         "0300"
         "6101"
         "6202"
         "6302"
         "0E"
         "E00F"},
        // Equal weights: leaves 0 and 1 first, then c left of them: c=0 a=10 b=11.
        {"abc",
         "48453"
         "30D"
         "60"
         "03000000"
         "0300"
         "6102"
         "6202"
         "6301"
         "0D"
         "0D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToHex(HuffmanEncode(c.text)), c.coded) << c.text;
        EXPECT_EQ(HuffmanDecode(FromHex(c.coded), 100), c.text);
    }
}

TEST(Huffman, RandomRoundTrips) {
    testing::TestRandom random(31);
    for (int alphabet : {1, 2, 7, 60, 256}) {
        for (std::size_t length : {1, 2, 5, 100, 5000}) {
            const std::string text = testing::RandomBytes(random, length, alphabet);
            const std::string coded = HuffmanEncode(text);
            EXPECT_EQ(HuffmanDecode(coded, length), text) << alphabet << " " << length;
            // 256 even symbols code at 8 bits: the table comes on top of a payload as long as the text.
            EXPECT_LE(coded.size(), MaxHuffmanEncodedLength(length)) << alphabet << " " << length;
        }
    }
    const std::string text = testing::TextLike(random, 3000);
    const std::string coded = HuffmanEncode(text);
    EXPECT_EQ(coded.substr(0, 4), "HE3\r");
    EXPECT_LT(coded.size(), text.size());
    EXPECT_EQ(HuffmanDecode(coded, text.size()), text);
}

TEST(Huffman, RefusesDamagedTextsWithTheirCodes) {
    const std::string coded = HuffmanEncode("aaabbbbbc");
    const auto expectCode = [](const std::string& text, long number, const char* what) {
        try {
            HuffmanDecode(text, 100);
            ADD_FAILURE() << what << ": accepted";
        } catch (const HuffmanFormatError& e) {
            EXPECT_EQ(e.Number(), number) << what;
        }
    };
    std::string badType = coded;
    badType[2] = '7';
    expectCode(badType, ErrHuffmanType, "type byte");
    std::string badSum = coded;
    badSum[4] = static_cast<char>(badSum[4] ^ 1);
    expectCode(badSum, ErrHuffmanChecksum, "checksum");
    std::string collide = coded;
    collide[17] = 0;  // all code bits 0: a and c both 00, b the 0 on their way
    expectCode(collide, ErrHuffmanCode, "codes collide");
    std::string empty = coded;
    empty[14] = 0;  // b's code length
    expectCode(empty, ErrHuffmanCode, "empty code");

    std::string longer = coded;
    longer[5] = 100;  // announces more bytes than the payload can hold
    EXPECT_THROW(HuffmanDecode(longer, 1000), DamagedDataError);
    EXPECT_THROW(HuffmanDecode(coded, 8), DamagedDataError) << "beyond the caller's limit";
    EXPECT_THROW(HuffmanDecode(coded.substr(0, 12), 100), DamagedDataError);
    EXPECT_THROW(HuffmanDecode("HE0\r12345", 4), DamagedDataError);
}

}  // namespace
}  // namespace dorvane
