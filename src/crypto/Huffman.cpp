/*
 * Turns a byte text into the self-describing Huffman form and back. HuffmanEncode counts byte
 * frequencies and an Xor checksum, merges nodes with BuildTree, reads codes off the tree with
 * AssignCodes, and packs the code bits and the payload with BitPacker. When the payload would not
 * be shorter than the input, it keeps the plain text behind the stored tag instead. HuffmanDecode
 * rebuilds a tree from the (symbol, code length) pairs and the code bits alone, then walks the
 * payload one bit at a time. Both sides take bits least significant first.
 */
#include "crypto/Huffman.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "crypto/CryptoErrors.h"

namespace dorvane {

namespace {

constexpr std::string_view StoredTag = "HE0\r";
constexpr std::string_view CodedTag = "HE3\r";
// Byte offsets: 0-3 tag, 4 checksum, 5-8 plain length (low byte first), 9-10 symbol count (low
// byte first).
constexpr std::size_t HeaderLength = 11;  // tag, checksum, length, symbol count
// 256 leaves plus 255 inner nodes fit, so reserving this many avoids reallocation; the decoder
// also uses it as its limit on tree size.
constexpr std::size_t MaxNodes = 512;

struct Node {
    int parent = -1;
    int left = -1;   // bit 0
    int right = -1;  // bit 1
    int value = -1;  // the symbol of a leaf
    // For a leaf, the number of times its byte occurs; for an inner node, the sum of its two
    // children.
    std::uint64_t weight = 0;
};

// Writes bits least significant first into a section allocated beforehand; a section starts on a
// fresh byte.
class BitPacker {
  public:
    explicit BitPacker(char* section) : out_(reinterpret_cast<std::uint8_t*>(section)) {}
    void Put(std::uint8_t bit) {
        // Put only sets 1 bits and never clears any, so the section must start zeroed;
        // HuffmanEncode fills its output with NULs for this. Example: bits 1, 0, 1 give the byte
        // 0x05.
        if (bit) out_[count_ / 8] = static_cast<std::uint8_t>(out_[count_ / 8] | 1u << (count_ % 8));
        ++count_;
    }

  private:
    std::uint8_t* out_;
    std::size_t count_ = 0;
};

std::string Stored(std::string_view text) {
    std::string out;
    out.reserve(StoredTag.size() + text.size());
    out.append(StoredTag);
    out.append(text);
    return out;
}

// Merges two parentless nodes until one is left. The pick of the two follows the coder's own rule,
// which is not always the two lightest; stored data depends on the tree it gives.
void BuildTree(std::vector<Node>& nodes) {
    // Each merge takes two parentless nodes and adds one, so n leaves need n - 1 merges.
    std::size_t parentless = nodes.size();
    while (parentless >= 2) {
        int a = -1;
        int b = -1;
        for (int node = 0; node < static_cast<int>(nodes.size()); ++node) {
            if (nodes[node].parent != -1) continue;
            if (a == -1) {
                a = node;
            } else if (b == -1) {
                b = node;
            } else {
                const std::uint64_t w = nodes[node].weight;
                if (w >= nodes[a].weight) {
                    if (w < nodes[b].weight) b = node;
                } else if (w < nodes[b].weight && nodes[a].weight < nodes[b].weight) {
                    b = node;
                } else {
                    a = node;
                }
            }
        }
        Node merged;
        merged.weight = nodes[a].weight + nodes[b].weight;
        // The first pick becomes the 0 branch and the second pick the 1 branch.
        merged.left = a;
        merged.right = b;
        const int index = static_cast<int>(nodes.size());
        nodes.push_back(merged);
        nodes[a].parent = index;
        nodes[b].parent = index;
        --parentless;
    }
}

// Codes by a depth-first walk from the root, left (0) before right (1).
void AssignCodes(const std::vector<Node>& nodes, std::array<std::vector<std::uint8_t>, 256>& codes) {
    struct Pending {
        int node;
        std::vector<std::uint8_t> bits;
    };
    std::vector<Pending> stack;
    // BuildTree appends the root last; with a single symbol the leaf is the root and gets an empty
    // code.
    stack.push_back({static_cast<int>(nodes.size()) - 1, {}});
    while (!stack.empty()) {
        Pending item = std::move(stack.back());
        stack.pop_back();
        const Node& node = nodes[item.node];
        if (node.value >= 0) {
            codes[node.value] = std::move(item.bits);
            continue;
        }
        std::vector<std::uint8_t> right = item.bits;
        right.push_back(1);
        item.bits.push_back(0);
        stack.push_back({node.right, std::move(right)});
        stack.push_back({node.left, std::move(item.bits)});
    }
}

std::uint8_t Byte(std::string_view text, std::size_t index) {
    return static_cast<std::uint8_t>(text[index]);
}

}  // namespace

std::size_t MaxHuffmanEncodedLength(std::size_t plainLength) {
    // The coded form is chosen only when its payload is no longer than the plain text; in front of
    // it come the header and a table of at most 256 symbols. Their code tree is at most 255 deep,
    // so the code bits add up to at most 1 + 2 + ... + 255 + 255.
    constexpr std::size_t MaxCodeBits = 255 * 256 / 2 + 255;
    constexpr std::size_t MaxTableLength = HeaderLength + 2 * 256 + (MaxCodeBits + 7) / 8;
    return plainLength + std::max(StoredTag.size(), MaxTableLength);
}

std::string HuffmanEncode(std::string_view text) {
    const std::size_t n = text.size();
    // The bare tag decodes back to the empty text.
    if (n == 0) return std::string(StoredTag);

    std::array<std::uint64_t, 256> frequency{};
    std::uint8_t checksum = 0;
    for (char c : text) {
        ++frequency[static_cast<std::uint8_t>(c)];
        checksum ^= static_cast<std::uint8_t>(c);
    }
    std::vector<Node> nodes;
    nodes.reserve(MaxNodes);
    for (int symbol = 0; symbol < 256; ++symbol) {
        if (frequency[symbol] == 0) continue;
        Node leaf;
        leaf.weight = frequency[symbol];
        leaf.value = symbol;
        nodes.push_back(leaf);
    }
    // Counted before BuildTree appends the inner nodes, so this is the number of distinct bytes.
    const int symbols = static_cast<int>(nodes.size());
    BuildTree(nodes);
    std::array<std::vector<std::uint8_t>, 256> codes;
    AssignCodes(nodes, codes);

    std::uint64_t payloadBits = 0;
    for (int symbol = 0; symbol < 256; ++symbol) payloadBits += frequency[symbol] * codes[symbol].size();
    const std::uint64_t payloadBytes = (payloadBits + 7) / 8;
    // Only the payload is weighed against the input, not the header and code table.
    if (payloadBytes == 0 || payloadBytes > n) return Stored(text);
    // The length field is 4 bytes, and the decoder reads it as signed.
    if (n > INT32_MAX) throw InvalidCipherArgument("HuffmanEncode: text too long");

    std::size_t codeBits = 0;
    for (const auto& code : codes) codeBits += code.size();
    const std::size_t tableLength = HeaderLength + 2 * static_cast<std::size_t>(symbols);
    const std::size_t codeLength = (codeBits + 7) / 8;
    std::string out(tableLength + codeLength + payloadBytes, '\0');
    out.replace(0, CodedTag.size(), CodedTag);
    out[4] = static_cast<char>(checksum);
    for (int k = 0; k < 4; ++k) out[5 + k] = static_cast<char>((n >> (8 * k)) & 0xFF);
    out[9] = static_cast<char>(symbols & 0xFF);
    out[10] = static_cast<char>(symbols >> 8);
    std::size_t at = HeaderLength;
    for (int symbol = 0; symbol < 256; ++symbol) {
        if (frequency[symbol] == 0) continue;
        out[at++] = static_cast<char>(symbol);
        // A code length fits a byte because the tree is at most 255 deep.
        out[at++] = static_cast<char>(codes[symbol].size());
    }
    BitPacker table(out.data() + tableLength);
    // Code bits follow in ascending symbol order, the same order as the pairs, so the decoder can
    // take them consecutively.
    for (const auto& code : codes)
        for (std::uint8_t bit : code) table.Put(bit);
    BitPacker payload(out.data() + tableLength + codeLength);
    for (char c : text)
        for (std::uint8_t bit : codes[static_cast<std::uint8_t>(c)]) payload.Put(bit);
    return out;
}

std::string HuffmanDecode(std::string_view text, std::size_t maxOutput) {
    if (text.size() >= 4 && text[0] == 'H' && text[1] == 'E' && text[3] == '\r') {
        if (text[2] == '0') {
            // Type 0: everything after the tag is the plain text.
            if (text.size() - 4 > maxOutput) throw DamagedDataError("Huffman text longer than allowed");
            return std::string(text.substr(4));
        }
        if (text[2] != '3') throw HuffmanFormatError(ErrHuffmanType, "unknown Huffman type byte");
    }
    // Without a tag the text is read as coded.
    if (text.size() < HeaderLength) throw DamagedDataError("Huffman text too short");
    const std::uint8_t checksum = Byte(text, 4);
    const std::int32_t length =
        static_cast<std::int32_t>(Byte(text, 5) | Byte(text, 6) << 8 | Byte(text, 7) << 16 |
                                  static_cast<std::uint32_t>(Byte(text, 8)) << 24);
    const std::size_t symbols = Byte(text, 9) | Byte(text, 10) << 8;
    if (length < 0) throw DamagedDataError("negative Huffman length");
    // The encoder never codes fewer than two symbols, since one symbol is always stored.
    if (symbols < 2 || symbols > 256) throw DamagedDataError("bad Huffman symbol count");
    if (text.size() < HeaderLength + 2 * symbols) throw DamagedDataError("Huffman code table cut short");

    std::size_t codeBits = 0;
    // The code lengths add up to the number of code bits, which places the start of the payload.
    for (std::size_t k = 0; k < symbols; ++k) codeBits += Byte(text, HeaderLength + 2 * k + 1);
    const std::size_t codeStart = HeaderLength + 2 * symbols;
    const std::size_t payloadStart = codeStart + (codeBits + 7) / 8;
    if (payloadStart > text.size()) throw DamagedDataError("Huffman code bits cut short");

    // Node 0 is the root; every code starts its walk from it.
    std::vector<Node> nodes(1);
    nodes.reserve(MaxNodes);
    std::size_t bit = 0;
    for (std::size_t k = 0; k < symbols; ++k) {
        const int symbol = Byte(text, HeaderLength + 2 * k);
        const int bits = Byte(text, HeaderLength + 2 * k + 1);
        if (bits == 0) throw HuffmanFormatError(ErrHuffmanCode, "empty Huffman code");
        int node = 0;
        for (int i = 0; i < bits; ++i, ++bit) {
            // Codes must be prefix-free: passing through a leaf on the way down means one code
            // extends another.
            if (nodes[node].value >= 0)
                throw HuffmanFormatError(ErrHuffmanCode, "Huffman code runs through a leaf");
            const bool one = (Byte(text, codeStart + bit / 8) >> (bit % 8)) & 1;
            int& child = one ? nodes[node].right : nodes[node].left;
            if (child == -1) {
                if (nodes.size() >= MaxNodes)
                    throw HuffmanFormatError(ErrHuffmanCode, "Huffman tree too large");
                child = static_cast<int>(nodes.size());
                nodes.emplace_back();  // may move the vector: child is not used after this
                nodes.back().parent = node;
            }
            node = one ? nodes[node].right : nodes[node].left;
        }
        // A code that ends where a symbol or a subtree already sits collides with an earlier code.
        if (nodes[node].value >= 0 || nodes[node].left != -1 || nodes[node].right != -1)
            throw HuffmanFormatError(ErrHuffmanCode, "Huffman codes collide");
        nodes[node].value = symbol;
    }

    // Every code has at least one bit, so the payload bounds the length before anything is allocated.
    const std::size_t n = static_cast<std::size_t>(length);
    if (n > maxOutput) throw DamagedDataError("Huffman text longer than allowed");
    // Example: 10 payload bytes allow at most 80 symbols.
    if (n > (text.size() - payloadStart) * 8) throw DamagedDataError("Huffman payload cut short");
    std::string out(n, '\0');
    std::size_t written = 0;
    std::uint8_t sum = 0;
    int node = 0;
    // Padding bits after the last symbol are ignored, since the loop stops once n bytes are
    // written.
    for (std::size_t at = payloadStart; at < text.size() && written < n; ++at) {
        const std::uint8_t byte = Byte(text, at);
        for (int i = 0; i < 8 && written < n; ++i) {
            node = (byte >> i) & 1 ? nodes[node].right : nodes[node].left;
            if (node == -1) throw HuffmanFormatError(ErrHuffmanCode, "Huffman payload leaves the tree");
            if (nodes[node].value >= 0) {
                out[written++] = static_cast<char>(nodes[node].value);
                sum ^= static_cast<std::uint8_t>(nodes[node].value);
                // The walk returns to the root after each symbol.
                node = 0;
            }
        }
    }
    if (written < n) throw DamagedDataError("Huffman payload cut short");
    // The Xor of the decoded bytes must equal the one stored at offset 4.
    if (sum != checksum) throw HuffmanFormatError(ErrHuffmanChecksum, "Huffman checksum mismatch");
    return out;
}

}  // namespace dorvane
