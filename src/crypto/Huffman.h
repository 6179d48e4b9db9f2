#pragma once
// A byte-oriented Huffman coder with a self-describing format: "HE3" CR, checksum (Xor of the plain
// bytes), plain length (32-bit), used-symbol count (16-bit), (symbol, code length) pairs, the code
// bits, then the payload; or "HE0" CR and the plain bytes when coding would not pay.

#include <cstddef>
#include <string>
#include <string_view>

namespace dorvane {

std::string HuffmanEncode(std::string_view text);

// The longest text HuffmanEncode can give for a plain text of plainLength bytes.
std::size_t MaxHuffmanEncodedLength(std::size_t plainLength);

// The plain bytes of a coded or stored text, at most maxOutput of them. Throws HuffmanFormatError
// for an unknown type byte (99906), a checksum mismatch (99907) or an impossible code (99908), and
// DamagedDataError for a short or over-long text.
std::string HuffmanDecode(std::string_view text, std::size_t maxOutput);

}  // namespace dorvane
