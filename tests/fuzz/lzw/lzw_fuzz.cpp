// The LZW decoder over any stream, and the coder over any text. The first byte chooses whether
// the stream is the last chunk of its data; the rest is the stream, and also a text to code.
#include <optional>
#include <string>

#include "crypto/CryptoErrors.h"
#include "crypto/Lzw.h"
#include "support/FuzzSupport.h"

namespace dorvane::fuzz {

namespace {
constexpr std::size_t MaxOutput = 1 << 20;
}

void CheckOne(std::string_view input) {
    if (input.empty()) return;
    const bool finalChunk = (input[0] & 1) != 0;
    const std::string_view stream = input.substr(1);

    std::optional<LzwDecoded> decoded;
    try {
        decoded = LzwDecompress(stream, finalChunk, MaxOutput);
    } catch (const DamagedDataError&) {
    }
    // The form that reuses its storage must answer the same, whatever the storage held before.
    std::string reused(37, '\x5A');
    bool reusedTruncated = false;
    bool reusedRefused = false;
    try {
        reusedTruncated = LzwDecompressInto(stream, finalChunk, MaxOutput, reused);
    } catch (const DamagedDataError&) {
        reusedRefused = true;
    }
    Require(reusedRefused == !decoded, "the two decoder forms disagree on refusing a stream");
    if (decoded) {
        Require(reused == decoded->Text && reusedTruncated == decoded->Truncated,
                "the two decoder forms give different bytes");
        Require(decoded->Text.size() <= MaxOutput || decoded->Truncated, "the decoder gave more than it may");
        if (!decoded->Truncated && !decoded->Text.empty()) {
            // A whole stream codes back to bytes that decode to the same text, and a bound one
            // byte short refuses it.
            Require(LzwDecompress(LzwCompress(decoded->Text), LzwLastChunk, MaxOutput).Text == decoded->Text,
                    "decoded bytes do not survive coding again");
            bool refused = false;
            try {
                LzwDecompress(stream, finalChunk, decoded->Text.size() - 1);
            } catch (const DamagedDataError&) {
                refused = true;
            }
            Require(refused, "a stream longer than the bound was not refused");
        }
    }

    if (!stream.empty()) {
        const LzwDecoded back = LzwDecompress(LzwCompress(stream), LzwLastChunk, stream.size());
        Require(!back.Truncated && back.Text == stream, "a coded text does not decode to itself");
    }
}

}  // namespace dorvane::fuzz
