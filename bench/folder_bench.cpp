// The Private Folder's storage figures: the block cipher's throughput on one core (a buffer of
// 262143 bytes enciphered and deciphered) and the time of a tree scan over 16000 entries.

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/State.h"
#include "core/Ui.h"
#include "folder/store/BlockCoder.h"
#include "folder/store/FolderScan.h"

namespace dorvane {
namespace {

constexpr std::size_t BufferSize = 262143;
const std::string Key = "Strong\x01\xFEkey-of-thirty-one-chars!";

// Deterministic bytes. Each step of the seeded multiply-and-add recurrence yields the top byte of
// the new state, so every run ciphers the same input.
std::string Bytes(std::size_t size) {
    std::string out(size, '\0');
    std::uint64_t state = 1;
    for (char& c : out)
        c = static_cast<char>((state = state * 6364136223846793005ull + 1442695040888963407ull) >> 56);
    return out;
}

void BM_EncipherBuffer(benchmark::State& state) {
    const std::string plain = Bytes(BufferSize);
    std::string cipher(BufferSize, '\0');
    for (auto _ : state) {
        EncipherBuffer(plain.data(), cipher.data(), BufferSize, Key);
        // Marks the output as used so the enciphering is not optimised away.
        benchmark::DoNotOptimize(cipher.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * BufferSize);
}
BENCHMARK(BM_EncipherBuffer);

void BM_DecipherBuffer(benchmark::State& state) {
    // Deciphers generated bytes as if they were ciphertext. The output is never checked; only the
    // time is measured.
    const std::string cipher = Bytes(BufferSize);
    std::string plain(BufferSize, '\0');
    for (auto _ : state) {
        DecipherBuffer(cipher.data(), plain.data(), BufferSize, Key);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * BufferSize);
}
BENCHMARK(BM_DecipherBuffer);

// Every dialog is a no-op and Sleep returns at once, so the scan's time contains no waits.
// EndProcess does exit the process.
class NullUi : public Ui {
  public:
    void ShowMessageForm(DialogExchange&) override {}
    void ShowInfoBox(const std::string&, const std::string&, bool) override {}
    void ShowEnterForm(DialogExchange&) override {}
    void ShowWaitForm(const DialogExchange&) override {}
    void ShowWaitPercentage(long) override {}
    void UnloadWaitForm() override {}
    void PaintBar(int, Color, long, long) override {}
    void SetBusy(bool) override {}
    void Beep() override {}
    void LetEventsRun() override {}
    void Sleep(int) override {}
    [[noreturn]] void EndProcess(int code) override { std::exit(code); }
};

// 600 directories (the folder and 599 below it) and 15401 files: 16000 entries below the folder.
void BM_ScanSixteenThousandEntries(benchmark::State& state) {
    char pattern[] = "/tmp/dorvane-folder-bench-XXXXXX";
    // mkdtemp makes a uniquely named folder, so runs do not collide.
    const std::string drive = std::string(::mkdtemp(pattern)) + "/";
    const std::string root = drive + "F";
    ::mkdir(root.c_str(), 0700);
    // Makes directories d1 to d599 under F; with F itself that is 600 directories.
    for (int d = 1; d < 600; ++d) ::mkdir((root + "/d" + std::to_string(d)).c_str(), 0700);
    // 15401 empty files spread by f % 599: d1 to d426 get 26 each and d427 to d599 get 25.
    for (int f = 0; f < 16000 - 599; ++f) {
        const std::string path = root + "/d" + std::to_string(1 + f % 599) + "/f" + std::to_string(f);
        if (FILE* file = std::fopen(path.c_str(), "w")) std::fclose(file);
    }
    State st;
    NullUi ui;
    // Building the tree above and removing it below both fall outside the timed loop; each pass
    // builds a new FolderTree of the whole tree.
    for (auto _ : state) {
        FolderTree tree = ScanFolderTree(st, ui, drive, "F", ScanMode::Closing);
        benchmark::DoNotOptimize(tree.files.data());
    }
    std::filesystem::remove_all(drive);
}
BENCHMARK(BM_ScanSixteenThousandEntries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dorvane
