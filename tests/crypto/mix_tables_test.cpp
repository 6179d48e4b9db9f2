/*
 * Checks the two mix tables held in the cipher state. A hash pins their exact contents and the
 * derived parameters, and a range check keeps every byte-times-entry product inside a 32-bit int.
 * A further check shows InitMixTables gives the same tables whatever the generator did before, and
 * the last test pins the folder chunk and buffer sizes.
 */
#include <gtest/gtest.h>

#include "CryptoState.h"
#include "core/State.h"
#include "crypto/FormatConstants.h"
#include "crypto/MixTables.h"

namespace dorvane {
namespace {

// Hashes both tables with 64-bit FNV-1a, taking each entry as four bytes, least significant first;
// index 0 is skipped, so only the entries from 1 up are pinned.
std::uint64_t Fnv1a(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const auto* table : {&a, &b}) {
        for (std::size_t i = 1; i < table->size(); ++i) {
            const auto v = static_cast<std::uint32_t>((*table)[i]);
            for (int k = 0; k < 4; ++k) {
                hash ^= (v >> (8 * k)) & 0xFF;
                hash *= 0x100000001B3ull;
            }
        }
    }
    return hash;
}

TEST(MixTables, AreFrozen) {
    // Every key, verifier and stored file depends on these tables: they may never change.
    const State& state = testing::TablesState();
    const auto& a = state.Cipher.MixTableA;
    const auto& b = state.Cipher.MixTableB;
    ASSERT_EQ(a.size(), 9001u);
    ASSERT_EQ(b.size(), 9001u);
    EXPECT_EQ(Fnv1a(a, b), 1567938164252511250ull);
    const MixParameters parameters = DeriveMixParameters();
    EXPECT_EQ(parameters.Seed, 8313);
    EXPECT_EQ(parameters.MultiplierA, 8418548);
    EXPECT_EQ(parameters.MultiplierB, 8419436);
}

TEST(MixTables, EveryEntryKeepsProductsWithABytePositiveAndInvertible) {
    const State& state = testing::TablesState();
    for (const auto* table : {&state.Cipher.MixTableA, &state.Cipher.MixTableB}) {
        for (int i = 1; i <= MixTableLength; ++i) {
            ASSERT_GE((*table)[i], 1) << i;
            ASSERT_LE((*table)[i], MixTableMaxEntry) << i;
        }
    }
    // Since 255 times the largest allowed entry is within INT32_MAX, any byte times any entry fits
    // a 32-bit int, and since each entry is at least 1, dividing a product by its entry gives the
    // byte back.
    EXPECT_LE(255ll * MixTableMaxEntry, static_cast<long long>(INT32_MAX));
}

TEST(MixTables, DoNotDependOnEarlierDraws) {
    State fresh;
    InitMixTables(fresh.Cipher, fresh.Random);
    State used;
    // The thousand draws and the reseed to 42 move the generator away from its fresh state, so
    // equal tables afterwards mean InitMixTables sets that state itself.
    for (int i = 0; i < 1000; ++i) used.Random.Rnd();
    used.Random.Randomize(42);
    InitMixTables(used.Cipher, used.Random);
    EXPECT_EQ(used.Cipher.MixTableA, fresh.Cipher.MixTableA);
    EXPECT_EQ(used.Cipher.MixTableB, fresh.Cipher.MixTableB);
    EXPECT_EQ(fresh.Cipher.MixTableA, testing::TablesState().Cipher.MixTableA);
}

TEST(MixTables, FolderSizesAreFixed) {
    State state;
    InitFolderSizes(state.Folder);
    EXPECT_EQ(state.Folder.FolderChunkSize, 65536);
    EXPECT_EQ(state.Folder.FolderBufferSize, 262143);
    EXPECT_EQ(state.Folder.FolderBufferSize % 3, 0);
    EXPECT_GT(state.Folder.FolderBufferSize, state.Folder.FolderChunkSize);
}

}  // namespace
}  // namespace dorvane
