// The archive engine as one command, so that compare_archive.sh can time it the way it times other
// tools (wall time and peak memory of the whole process):
//   archive_run encode FOLDER ARCHIVE     every regular file of FOLDER into a Strong regular archive
//   archive_run decode ARCHIVE FOLDER     every member into FOLDER, replacing what is there
//   archive_run generate KIND FOLDER MB [FILES]
//                                         KIND text or random: FILES files (8) of MB megabytes in
//                                         all; KIND small: FILES files (20000) of 1-20 KB of text
// DORVANE_WORKERS sets the number of worker threads.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "BenchSupport.h"
#include "core/State.h"
#include "fileenc/ArchiveDecoder.h"
#include "fileenc/ArchiveWriter.h"

namespace dorvane {
namespace {

std::string Folder(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string Parent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string Base(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Encode(const std::string& folder, const std::string& archive) {
    State st = bench::EngineState(Folder(folder), Parent(archive), Parent(archive) + "tmp/");
    bench::BenchUi ui;
    bench::BenchArchiveUi aui;
    std::string name = Base(archive);
    return WriteRegularStrong(st, ui, aui, name, ArchiveHost::FileSelectionList) ==
                   ArchiveWriteResult::Written
               ? 0
               : 1;
}

int Decode(const std::string& archive, const std::string& out) {
    ::mkdir(out.c_str(), 0700);
    State st = bench::EngineState(Folder(out), Parent(archive), Parent(archive) + "tmp/");
    bench::BenchUi ui;
    bench::BenchArchiveUi aui;
    DecodeRequest request{Parent(archive), Folder(out), Base(archive), ArchiveHost::FileSelectionList};
    return DecodeArchive(st, ui, aui, request) == DecodeOutcome::Failed ? 1 : 0;
}

int Generate(const std::string& kind, const std::string& folder, std::int64_t megabytes, long files) {
    ::mkdir(folder.c_str(), 0700);
    std::uint64_t state = 42;
    const auto write = [&](const std::string& name, std::int64_t size, bool text) {
        bench::WriteGenerated(Folder(folder) + name, size, text, state);
    };
    if (kind == "small") {
        for (long i = 0; i < files; ++i) {
            const auto size = static_cast<std::int64_t>(1000 + bench::Next(state) % 19481);
            std::string name = "f";
            name += std::to_string(100000 + i);
            write(name + ".txt", size, true);
        }
        return 0;
    }
    if (kind != "text" && kind != "random") return 2;
    const std::int64_t total = megabytes * 1000 * 1000;
    for (long i = 0; i < files; ++i)
        write("part" + std::to_string(i) + (kind == "text" ? ".txt" : ".bin"), total / files, kind == "text");
    return 0;
}

}  // namespace
}  // namespace dorvane

int main(int argc, char** argv) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "encode" && argc == 4) return dorvane::Encode(argv[2], argv[3]);
        if (command == "decode" && argc == 4) return dorvane::Decode(argv[2], argv[3]);
        if (command == "generate" && (argc == 5 || argc == 6)) {
            const std::string kind = argv[2];
            const long files = argc == 6 ? std::atol(argv[5]) : (kind == "small" ? 20000 : 8);
            return dorvane::Generate(kind, argv[3], std::atoll(argv[4]), files);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: archive_run encode FOLDER ARCHIVE | decode ARCHIVE FOLDER | "
                 "generate text|random|small FOLDER MB [FILES]\n");
    return 2;
}
