#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "crypto/CipherTables.h"
#include "crypto/Huffman.h"

namespace dorvane {
namespace {

TEST(CipherTables, HoldThePublishedValuesInTheirRoles) {
    const CipherTables& tables = InitCipherTables();
    EXPECT_EQ(tables.BfInitP[0], 0x243F6A88u);
    EXPECT_EQ(tables.BfInitP[17], 0x8979FB1Bu);
    EXPECT_EQ(tables.BfInitS[0][0], 0xD1310BA6u);
    EXPECT_EQ(tables.BfInitS[1][0], 0x4B7A70E9u);
    EXPECT_EQ(tables.BfInitS[3][255], 0x3AC372E6u);
    EXPECT_EQ(tables.TfQTable[0][0], 0xA9);
    EXPECT_EQ(tables.TfQTable[1][0], 0x75);
    for (const auto& row : tables.TfQTable) {
        std::array<int, 256> sorted;
        std::copy(row.begin(), row.end(), sorted.begin());
        std::sort(sorted.begin(), sorted.end());
        std::array<int, 256> identity;
        std::iota(identity.begin(), identity.end(), 0);
        EXPECT_EQ(sorted, identity) << "a permutation holds every byte once";
    }
}

TEST(CipherTables, AreDecodedOnceAndShared) {
    const CipherTables& first = InitCipherTables();
    const CipherTables& second = InitCipherTables();
    EXPECT_EQ(&first, &second);
}

TEST(CipherTables, StoredFormIsWhatTheProgramsCoderWrites) {
    // The digits were made by the generator script's own coder; re-coding the decoded text with the
    // program's coder must give the same coded bytes, so both follow one tree-building rule.
    const std::string stored = CipherTableCodedText();
    EXPECT_EQ(stored.substr(0, 4), "HE3\r");
    const std::string plain = DecodeCipherTableText();
    ASSERT_EQ(plain.size(), 72u + 4096u + 512u);
    EXPECT_EQ(HuffmanEncode(plain), stored);
}

}  // namespace
}  // namespace dorvane
