#pragma once
// The fixed tables both block ciphers start from: the Blowfish-design subkeys and boxes and the
// Twofish-design byte permutations. The program carries them only in a concealed, Huffman-coded
// form and decodes them once.

#include <array>
#include <cstdint>
#include <string>

namespace dorvane {

struct CipherTables {
    std::array<std::uint32_t, 18> BfInitP;
    std::array<std::array<std::uint32_t, 256>, 4> BfInitS;  // box first
    std::array<std::array<std::uint8_t, 256>, 2> TfQTable;  // row 0 in the role of q0, row 1 of q1
};

// Decodes the tables on the first call and returns the same ones on every later call. Throws the
// Huffman coder's errors if the stored form is damaged.
const CipherTables& InitCipherTables();

// The Huffman-coded text that the stored digits spell.
std::string CipherTableCodedText();
// The plain byte text the tables are read from: 18 subkeys, 1024 box words (little-endian), then
// the two permutations. Decoded anew on every call.
std::string DecodeCipherTableText();

}  // namespace dorvane
