// Throughput of the coder every archive block and Private Folder chunk passes through, and the
// cost of one text encryption (key derivation included) on a 256-byte field.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/State.h"
#include "crypto/Lzw.h"
#include "crypto/MixTables.h"
#include "crypto/TextEncryption.h"

namespace dorvane {
namespace {

constexpr std::size_t BlockSize = 16000;

std::uint64_t Next(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Prose-like text: 5000 made-up words drawn by Zipf's law (the word of rank r with weight 1 / r),
// with commas and line ends. It compresses about as well as English prose (to about half).
std::string TextLikeBlock() {
    static constexpr std::string_view Letters = "etaoinshrdlcumwfgypbvkjxqz";
    constexpr int Vocabulary = 5000;
    std::uint64_t state = 1;
    std::vector<std::string> words;
    std::vector<double> cumulative;
    double total = 0;
    for (int rank = 1; rank <= Vocabulary; ++rank) {
        std::string word;
        const int length = 2 + static_cast<int>(Next(state) % 8);
        // Products of two uniform draws favour the common letters at the front.
        for (int k = 0; k < length; ++k)
            word.push_back(Letters[(Next(state) % 26) * (Next(state) % 26) / 26]);
        words.push_back(word);
        total += 1.0 / rank;
        cumulative.push_back(total);
    }
    std::string out;
    while (out.size() < BlockSize) {
        const double u = static_cast<double>(Next(state) >> 11) / 9007199254740992.0 * total;
        const auto k = std::lower_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin();
        out += words[static_cast<std::size_t>(k)];
        const std::uint64_t p = Next(state) % 20;
        out += p == 0 ? ".\r\n" : p == 1 ? ", " : " ";
    }
    out.resize(BlockSize);
    return out;
}

std::string RandomBlock() {
    std::uint64_t state = 2;
    std::string out(BlockSize, '\0');
    for (char& c : out) c = static_cast<char>(Next(state));
    return out;
}

void Compress(benchmark::State& state, const std::string& block) {
    for (auto _ : state) benchmark::DoNotOptimize(LzwCompress(block));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}

void Decompress(benchmark::State& state, const std::string& block) {
    const std::string stream = LzwCompress(block);
    state.counters["ratio"] = static_cast<double>(stream.size()) / static_cast<double>(block.size());
    for (auto _ : state) benchmark::DoNotOptimize(LzwDecompress(stream, LzwLastChunk, block.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}

void BM_LzwCompressTextLike(benchmark::State& state) {
    Compress(state, TextLikeBlock());
}
void BM_LzwCompressRandom(benchmark::State& state) {
    Compress(state, RandomBlock());
}
void BM_LzwDecompressTextLike(benchmark::State& state) {
    Decompress(state, TextLikeBlock());
}
void BM_LzwDecompressRandom(benchmark::State& state) {
    Decompress(state, RandomBlock());
}

void BM_EncryptText256(benchmark::State& state) {
    State program;
    InitMixTables(program.Cipher, program.Random);
    const std::string field = TextLikeBlock().substr(0, 256);
    for (auto _ : state) benchmark::DoNotOptimize(EncryptText(program.Cipher, field, "Pass-phrase 42", 1));
}

BENCHMARK(BM_LzwCompressTextLike);
BENCHMARK(BM_LzwCompressRandom);
BENCHMARK(BM_LzwDecompressTextLike);
BENCHMARK(BM_LzwDecompressRandom);
BENCHMARK(BM_EncryptText256)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dorvane
