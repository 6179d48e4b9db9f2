// The Huffman decoder over any text, and the coder over any text.
#include <optional>
#include <string>

#include "crypto/CryptoErrors.h"
#include "crypto/Huffman.h"
#include "support/FuzzSupport.h"

namespace dorvane::fuzz {

namespace {
// Caps decoded output at 1,048,576 bytes.
constexpr std::size_t MaxOutput = 1 << 20;
}

// Only DamagedDataError is caught, so any other exception escapes and fails the run.
void CheckOne(std::string_view input) {
    std::optional<std::string> plain;
    try {
        plain = HuffmanDecode(input, MaxOutput);
    } catch (const DamagedDataError&) {
    }
    // Accepted text must stay within the cap, re-encode within its bound, and decode back with a
    // limit equal to its size.
    if (plain) {
        Require(plain->size() <= MaxOutput, "the decoder gave more than it may");
        const std::string coded = HuffmanEncode(*plain);
        Require(coded.size() <= MaxHuffmanEncodedLength(plain->size()),
                "a coded text is longer than its bound");
        Require(HuffmanDecode(coded, plain->size()) == *plain, "decoded bytes do not survive coding again");
        // A limit one byte short must be refused; for example, 5 decoded bytes with a limit of 4
        // throws.
        if (!plain->empty()) {
            bool refused = false;
            try {
                HuffmanDecode(input, plain->size() - 1);
            } catch (const DamagedDataError&) {
                refused = true;
            }
            Require(refused, "a text longer than the bound was not refused");
        }
    }

    // Any input taken as plain text must encode within its bound and decode to itself.
    const std::string coded = HuffmanEncode(input);
    Require(coded.size() <= MaxHuffmanEncodedLength(input.size()), "a coded text is longer than its bound");
    Require(HuffmanDecode(coded, input.size()) == input, "a coded text does not decode to itself");
}

}  // namespace dorvane::fuzz
