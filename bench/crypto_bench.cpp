// Throughput of the coder every archive block and Private Folder chunk passes through, and the
// cost of one text encryption (key derivation included) on a 256-byte field.

#include <benchmark/benchmark.h>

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

std::string TextLikeBlock() {
    static constexpr std::string_view Words[] = {
        "the ",      "folder ",  "private ", "file ",    "of ",      "and ",     "password ", "encrypted ",
        "data ",     "to ",      "in ",      "is ",      "closing ", "opening ", "archive ",  "session ",
        "backup ",   "log ",     "drive ",   "a ",       "with ",    "for ",     "memo ",     "key ",
        "\r\n",      "1998 ",    "2005 ",    "window ",  "list ",    "wipe ",    "restore ",  "name ",
        "settings ", "program ", "user ",    "message ", "error ",   "time ",    "date ",     "size "};
    std::uint64_t state = 1;
    std::string out;
    while (out.size() < BlockSize) out.append(Words[Next(state) % std::size(Words)]);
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
    for (auto _ : state) benchmark::DoNotOptimize(LzwDecompress(stream, -1, block.size()));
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
    InitMixTables(program);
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
