// Decoders fed with mutated valid input: every outcome is a result within the caller's bound or a
// DamagedDataError. A crash, a hang, a sanitizer report or any other exception fails the test.

#include <gtest/gtest.h>

#include <algorithm>

#include "CryptoState.h"
#include "TestBytes.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "crypto/CryptoErrors.h"
#include "crypto/DecodeFolderName.h"
#include "crypto/Huffman.h"
#include "crypto/Lzw.h"
#include "crypto/Scramble.h"
#include "crypto/TextEncryption.h"

namespace dorvane {
namespace {

// Picks one of six kinds of damage with equal odds, each guarded against an empty string. Cuts
// keep 0 to size bytes, overwrites and drops stop at the end, and inserts may go at the very end.
// The last kind returns unrelated bytes up to 2 * size + 1 long, and several kinds can leave the
// string unchanged.
std::string Mutate(testing::TestRandom& random, std::string s) {
    switch (random.Below(6)) {
        case 0:  // flip a few bits
            for (std::size_t n = 1 + random.Below(4); n > 0 && !s.empty(); --n)
                s[random.Below(s.size())] ^= static_cast<char>(1 << random.Below(8));
            break;
        case 1:  // cut short
            s.resize(random.Below(s.size() + 1));
            break;
        case 2:  // overwrite a run
            for (std::size_t i = random.Below(s.size() + 1), n = random.Below(8); n > 0 && i < s.size();
                 --n, ++i)
                s[i] = static_cast<char>(random.Below(256));
            break;
        case 3:  // insert bytes
            s.insert(random.Below(s.size() + 1), testing::RandomBytes(random, 1 + random.Below(6)));
            break;
        case 4:  // drop bytes
            if (!s.empty()) s.erase(random.Below(s.size()), 1 + random.Below(4));
            break;
        default:  // no relation to the original
            s = testing::RandomBytes(random, random.Below(2 * s.size() + 2));
            break;
    }
    return s;
}

// Returns 1 when the decoder throws DamagedDataError and 0 when it returns. Any other exception
// leaves this function and fails the test, while a failed ASSERT inside decode only ends that
// lambda.
template <typename Decode>
int CountRefusals(Decode decode) {
    try {
        decode();
        return 0;
    } catch (const DamagedDataError&) {
        return 1;
    }
}

TEST(DamagedInput, LzwStaysWithinTheCallersBound) {
    testing::TestRandom random(71);
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        // Every tenth input may be up to 20000 bytes, above the 16000 limit, to exercise
        // truncation. Odd i use text-like input; even i use random bytes over 1 to 256 values.
        const std::size_t length = 1 + random.Below(i % 10 == 0 ? 20000 : 600);
        const std::string plain = i % 2 ? testing::TextLike(random, length)
                                        : testing::RandomBytes(random, length, 1 + random.Below(256));
        const std::string stream = Mutate(random, LzwCompress(plain));
        const std::size_t limit = 16000;
        const bool chunk = random.Below(2) != 0;
        refused += CountRefusals([&] {
            const LzwDecoded decoded = LzwDecompress(stream, chunk, limit);
            // A truncated result may pass the limit by 2 bytes: max(16002, 16000) allows 16002.
            ASSERT_LE(decoded.Text.size(),
                      decoded.Truncated ? std::max<std::size_t>(limit + 2, 16000) : limit);
        });
    }
    // At least 300 of the 3000 damaged streams must be refused rather than decoded.
    EXPECT_GT(refused, 300) << "mutations should mostly be detected as damage";
}

TEST(DamagedInput, HuffmanStaysWithinTheCallersBound) {
    testing::TestRandom random(72);
    for (int i = 0; i < 1500; ++i) {
        const std::string plain = testing::TextLike(random, 1 + random.Below(2000));
        const std::string coded = Mutate(random, HuffmanEncode(plain));
        // The bound of 4000 is twice the longest plain text, so only a header damaged to announce
        // more can reach it.
        CountRefusals([&] { ASSERT_LE(HuffmanDecode(coded, 4000).size(), 4000u); });
    }
}

TEST(DamagedInput, UnscramblingAndFolderNames) {
    testing::TestRandom random(73);
    CipherState cells = testing::FreshCipherCells();
    for (int i = 0; i < 400; ++i) {
        const int mode = 3 + static_cast<int>(random.Below(2));
        const std::string text = testing::RandomBytes(random, 1 + random.Below(200));
        const std::string scrambled = Mutate(random, ScrambleText(cells, text, mode));
        // Mode is 3 or 4, and an unscrambled result must stay within 8191 bytes.
        CountRefusals([&] { ASSERT_LE(UnscrambleText(cells, scrambled, mode).size(), 8191u); });

        std::string r = LzwCompress(testing::TextLike(random, 1 + random.Below(40)));
        std::reverse(r.begin(), r.end());
        // Builds the coded folder-name form: the reversed stream's first byte, then its length cut
        // to one byte by the char cast, then the rest. Decoded names must stay within 255 bytes.
        const std::string coded = Mutate(random, r.substr(0, 1) + static_cast<char>(r.size()) + r.substr(1));
        CountRefusals([&] { ASSERT_LE(DecodeFolderName(cells, coded).size(), 255u); });
    }
}

TEST(DamagedInput, TextDecryption) {
    testing::TestRandom random(74);
    const CipherState& cells = CipherOf(testing::TablesState());
    for (int i = 0; i < 60; ++i) {
        const int mode = 1 + static_cast<int>(random.Below(3));
        const std::string text = testing::RandomBytes(random, random.Below(100));
        const std::string sealed = Mutate(random, EncryptText(cells, text, "password", mode));
        // Modes 1 to 3 with one password; a decryption must never be longer than its damaged
        // input.
        CountRefusals([&] { ASSERT_LE(DecryptText(cells, sealed, "password", mode).size(), sealed.size()); });
    }
}

}  // namespace
}  // namespace dorvane
