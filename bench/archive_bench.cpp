// Encode and decode throughput of the archive engine on a generated corpus: a text-like and an
// incompressible folder of DORVANE_BENCH_MB megabytes each (256 by default), kept in
// DORVANE_BENCH_CORPUS (a folder under /var/tmp by default) so that compare_archive.sh can run
// other tools on the same files. Throughput counts the plain bytes. The counters give the archive
// size against the input, the process's peak resident memory, and the settle waits the engine
// asked for (its Ui does not sleep, so they are reported apart and never timed).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/State.h"
#include "fileenc/ArchiveDecoder.h"
#include "fileenc/ArchiveWriter.h"

namespace dorvane {
namespace {

using bench::BenchArchiveUi;
using bench::BenchUi;
using bench::FillRandom;
using bench::FillText;

// Each kind's bytes are split evenly over this many files: the default 256,000,000 bytes give
// eight files of 32,000,000.
constexpr int CorpusFiles = 8;

struct Corpus {
    std::string dir;
    // Bytes of each kind, from DORVANE_BENCH_MB times 1,000,000. This is also the plain size that
    // every throughput figure counts.
    std::int64_t bytesPerKind = 0;
};

// The corpus folders, written once (1 MB at a time) and kept for later runs of the same size.
const Corpus& TheCorpus() {
    // A function-local static, so the folders are checked and written once per process, on the
    // first call. BM_Corpus is registered first and makes that call, which keeps generation time
    // out of the encode and decode figures.
    static const Corpus corpus = [] {
        Corpus c;
        const char* dir = std::getenv("DORVANE_BENCH_CORPUS");
        c.dir = dir && *dir ? dir : "/var/tmp/dorvane-bench-corpus";
        const char* mb = std::getenv("DORVANE_BENCH_MB");
        // If atoll cannot parse DORVANE_BENCH_MB it gives 0, and the files are written empty.
        c.bytesPerKind = (mb && *mb ? std::atoll(mb) : 256) * 1000 * 1000;
        ::mkdir(c.dir.c_str(), 0700);
        std::uint64_t state = 42;
        std::string part;
        for (const char* kind : {"text", "random"}) {
            const std::string folder = c.dir + "/" + kind;
            ::mkdir(folder.c_str(), 0700);
            const std::int64_t perFile = c.bytesPerKind / CorpusFiles;
            for (int i = 0; i < CorpusFiles; ++i) {
                const std::string path =
                    folder + "/part" + std::to_string(i) + (kind[0] == 't' ? ".txt" : ".bin");
                // A file already at the expected length is kept, so a later run of the same size
                // writes nothing; a run with a different size rewrites each file.
                if (IsRegularFile(path) && FileLength(path) == perFile) continue;
                FileHandle file = FileHandle::Open(path, FileHandle::Mode::CreateOrTruncate);
                for (std::int64_t done = 0; done < perFile; done += 1 << 20) {
                    const auto size =
                        static_cast<std::size_t>(std::min<std::int64_t>(1 << 20, perFile - done));
                    if (kind[0] == 't')
                        FillText(part, size, state);
                    else
                        FillRandom(part, size, state);
                    file.Append(part);
                }
                file.Close();
            }
        }
        return c;
    }();
    return corpus;
}

// Removes only the regular files directly inside folder; subfolders and their contents stay.
void EmptyFolder(const std::string& folder) {
    for (const DirEntry& entry : ListDirectory(folder))
        if (entry.isRegular) UnlinkFile(folder + "/" + entry.name);
}

State BenchState(const std::string& kind) {
    const Corpus& corpus = TheCorpus();
    // Both kinds share corpus/archives/ and corpus/tmp/; their archives are kept apart by name, as
    // kind.drx.
    return bench::EngineState(corpus.dir + "/" + kind + "/", corpus.dir + "/archives/", corpus.dir + "/tmp/");
}

void SetCounters(benchmark::State& state, std::int64_t plain, std::int64_t archive, long settleMs) {
    // Plain bytes times iterations, so throughput is input size per second whatever the archive's
    // size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * plain);
    state.counters["archive_ratio"] = static_cast<double>(archive) / static_cast<double>(plain);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes on Linux. The peak covers the whole process so far, including
    // corpus generation and earlier benchmarks.
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // Sum over all iterations of the waits requested through BenchUi::Sleep.
    state.counters["settle_ms"] = static_cast<double>(settleMs);
}

void Encode(benchmark::State& state, const std::string& kind) {
    State st = BenchState(kind);
    BenchUi ui;
    BenchArchiveUi aui;
    const std::string archive = st.Dialog.DialogFolder + kind + ".drx";
    for (auto _ : state) {
        // Deleting the previous archive is not timed, so each timed pass writes a new archive
        // instead of overwriting one.
        state.PauseTiming();
        if (PathExists(archive)) UnlinkFile(archive);
        state.ResumeTiming();
        // A fresh copy is made each pass, because the writer is handed a modifiable string.
        std::string name = kind;
        if (WriteRegularStrong(st, ui, aui, name, ArchiveHost::FileSelectionList) !=
            ArchiveWriteResult::Written)
            state.SkipWithError("encode failed");
    }
    // The archive length reported is that of the last pass.
    SetCounters(state, TheCorpus().bytesPerKind, FileLength(archive), ui.settleMs);
}

void Decode(benchmark::State& state, const std::string& kind) {
    State st = BenchState(kind);
    BenchUi ui;
    BenchArchiveUi aui;
    const std::string archive = st.Dialog.DialogFolder + kind + ".drx";
    // Reuses the archive that Encode left and makes one, untimed, only when it is missing.
    if (!PathExists(archive)) {
        std::string name = kind;
        WriteRegularStrong(st, ui, aui, name, ArchiveHost::FileSelectionList);
    }
    const std::string out = TheCorpus().dir + "/decoded-" + kind;
    ::mkdir(out.c_str(), 0700);
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied outside the timing, so each decode writes into an empty folder.
        EmptyFolder(out);
        state.ResumeTiming();
        DecodeRequest request{st.Dialog.DialogFolder, out, kind + ".drx", ArchiveHost::FileSelectionList};
        // Only Failed counts as an error; any other outcome passes.
        if (DecodeArchive(st, ui, aui, request) == DecodeOutcome::Failed)
            state.SkipWithError("decode failed");
    }
    SetCounters(state, TheCorpus().bytesPerKind, FileLength(archive), ui.settleMs);
}

void BM_Corpus(benchmark::State& state) {
    // The single iteration pays for generating the corpus; DoNotOptimize keeps the call from being
    // removed.
    for (auto _ : state) benchmark::DoNotOptimize(TheCorpus().bytesPerKind);
}
void BM_EncodeText(benchmark::State& state) {
    Encode(state, "text");
}
void BM_EncodeRandom(benchmark::State& state) {
    Encode(state, "random");
}
void BM_DecodeText(benchmark::State& state) {
    Decode(state, "text");
}
void BM_DecodeRandom(benchmark::State& state) {
    Decode(state, "random");
}

BENCHMARK(BM_Corpus)->Iterations(1);
// Three passes each, timed by wall clock so that disk waits and work on other threads are counted.
BENCHMARK(BM_EncodeText)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeRandom)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeText)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRandom)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dorvane
