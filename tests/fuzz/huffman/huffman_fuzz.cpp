// The Huffman decoder over any text, and the coder over any text.
#include <optional>
#include <string>

#include "crypto/CryptoErrors.h"
#include "crypto/Huffman.h"
#include "support/FuzzSupport.h"

namespace dorvane::fuzz {

namespace {
constexpr std::size_t MaxOutput = 1 << 20;
}

void CheckOne(std::string_view input) {
    std::optional<std::string> plain;
    try {
        plain = DecodeData2(input, MaxOutput);
    } catch (const DamagedDataError&) {
    }
    if (plain) {
        Require(plain->size() <= MaxOutput, "the decoder gave more than it may");
        const std::string coded = EncodeData2(*plain);
        Require(coded.size() <= MaxEncodedLength2(plain->size()), "a coded text is longer than its bound");
        Require(DecodeData2(coded, plain->size()) == *plain, "decoded bytes do not survive coding again");
        if (!plain->empty()) {
            bool refused = false;
            try {
                DecodeData2(input, plain->size() - 1);
            } catch (const DamagedDataError&) {
                refused = true;
            }
            Require(refused, "a text longer than the bound was not refused");
        }
    }

    const std::string coded = EncodeData2(input);
    Require(coded.size() <= MaxEncodedLength2(input.size()), "a coded text is longer than its bound");
    Require(DecodeData2(coded, input.size()) == input, "a coded text does not decode to itself");
}

}  // namespace dorvane::fuzz
