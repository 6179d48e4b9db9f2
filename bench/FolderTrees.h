#pragma once
// The trees the folder comparison closes and opens, generated from a fixed seed so that
// every run and every machine measures the same bytes (nothing is taken from the machine itself):
//   small   6000 files of prose, 100 MB (10^6 bytes) in all, 100 files a folder in two levels
//   mixed   one file of 200 MB: runs of prose, incompressible bytes, zeros and repeated records
//   large   one file of 1 GB made as mixed is
//   source  about 9000 files shaped like a program's sources (many small, a few large) in about
//           450 folders up to five levels deep
//   both    small and source side by side in one folder (15000 files), for the opens of many files

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace dorvane::bench {

inline void MakeDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) throw std::runtime_error("mkdir " + path);
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    FileHandle file = FileHandle::Open(path, FileHandle::Mode::CreateOrTruncate);
    file.Append(bytes);
    file.Close();
}

// 6000 files of 16666 +- 6000 bytes that add up to exactly 100 MB: each pair of files shares
// 2 x 16666 bytes unevenly, and the last one takes the 4000 left over.
inline void GenerateSmallTree(const std::string& root, std::uint64_t& state) {
    constexpr long files = 6000;
    constexpr std::int64_t total = 100'000'000;
    constexpr std::int64_t base = total / files;
    std::int64_t skew = 0;
    std::string text;
    for (long i = 0; i < files; ++i) {
        const std::string group = root + "g" + std::to_string(i / 1600);
        const std::string dir = group + "/d" + std::to_string(i / 100 % 16);
        if (i % 100 == 0) {
            MakeDirectory(group);
            MakeDirectory(dir);
        }
        if (i % 2 == 0) skew = static_cast<std::int64_t>(Next(state) % 12001) - 6000;
        const std::int64_t size =
            (i % 2 == 0 ? base + skew : base - skew) + (i + 1 == files ? total - files * base : 0);
        FillText(text, static_cast<std::size_t>(size), state);
        WriteBytes(dir + "/f" + std::to_string(100000 + i) + ".txt", text);
    }
}

// One file of total bytes in runs of 64 KB to 4 MB: prose, incompressible bytes, zeros, and
// repeated records with changing numbers (a table, a log), in an order the seed gives.
inline void GenerateMixedFile(const std::string& path, std::int64_t total, std::uint64_t& state) {
    FileHandle file = FileHandle::Open(path, FileHandle::Mode::CreateOrTruncate);
    std::string run;
    for (std::int64_t done = 0; done < total;) {
        const std::uint64_t r = Next(state);
        const auto size = static_cast<std::size_t>(
            std::min<std::int64_t>((64 << 10) + static_cast<std::int64_t>(r % (4 << 20)), total - done));
        switch ((r >> 40) % 4) {
            case 0:
                FillText(run, size, state);
                break;
            case 1:
                FillRandom(run, size, state);
                break;
            case 2:
                run.assign(size, '\0');
                break;
            default: {
                run.clear();
                for (std::uint64_t row = Next(state) % 1000; run.size() < size; ++row)
                    run += "2026-11-" + std::to_string(10 + row % 20) + ";customer " +
                           std::to_string(row % 977) + ";invoice " + std::to_string(4000 + row) + ";amount " +
                           std::to_string(row * 37 % 10000) + "\r\n";
                run.resize(size);
            }
        }
        file.Append(run);
        done += static_cast<std::int64_t>(size);
    }
    file.Close();
}

// A line of generated code at the given depth of indentation.
inline void AppendCodeLine(std::string& out, int depth, std::uint64_t& state) {
    static const char* const names[] = {"buffer", "count",  "index", "result", "offset", "length", "state",
                                        "entry",  "handle", "value", "node",   "table",  "cursor", "limit"};
    static const char* const types[] = {"int", "size_t", "const char*", "bool", "std::string", "uint64_t"};
    const std::uint64_t r = Next(state);
    out.append(static_cast<std::size_t>(depth) * 4, ' ');
    const char* a = names[r % std::size(names)];
    const char* b = names[(r >> 8) % std::size(names)];
    switch ((r >> 16) % 8) {
        case 0:
            out += "// ";
            out += a;
            out += " keeps the ";
            out += b;
            out += " of the previous pass\n";
            break;
        case 1:
            out += types[(r >> 24) % std::size(types)];
            out += ' ';
            out += a;
            out += " = ";
            out += b;
            out += " + " + std::to_string((r >> 32) % 4096) + ";\n";
            break;
        case 2:
            out += "if (";
            out += a;
            out += " < ";
            out += b;
            out += ") return ";
            out += a;
            out += ";\n";
            break;
        case 3:
            out += "for (size_t i = 0; i < ";
            out += a;
            out += ".size(); ++i) ";
            out += b;
            out += "[i] ^= ";
            out += a;
            out += "[i];\n";
            break;
        case 4:
            out += a;
            out += " = Update";
            out += b;
            out += "(";
            out += a;
            out += ", " + std::to_string((r >> 32) % 100) + ");\n";
            break;
        default:
            out += "call_";
            out += a;
            out += "(&";
            out += b;
            out += ");\n";
    }
}

// Files of about 200 B to 150 KB (median near 4 KB, a long tail), code with comments.
inline void FillSource(std::string& out, std::uint64_t& state) {
    const double u = static_cast<double>(Next(state) % 1000000 + 1) / 1000001.0;
    const double v = static_cast<double>(Next(state) % 1000000 + 1) / 1000001.0;
    const double normal = std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    const auto size = static_cast<std::size_t>(std::clamp(std::exp(8.3 + 1.1 * normal), 200.0, 150000.0));
    out = "/* Generated for the folder benchmark. */\n\n#include \"module.h\"\n\n";
    int depth = 0;
    while (out.size() < size) {
        const std::uint64_t r = Next(state);
        if (depth == 0 || r % 11 == 0) {
            if (depth < 3) {
                out.append(static_cast<std::size_t>(depth) * 4, ' ');
                out +=
                    depth == 0 ? "static int Step" + std::to_string(r % 9000) + "(State& state) {\n" : "{\n";
                ++depth;
            }
        } else if (r % 7 == 0) {
            --depth;
            out.append(static_cast<std::size_t>(depth) * 4, ' ');
            out += "}\n";
            if (depth == 0) out += '\n';
        } else {
            AppendCodeLine(out, depth, state);
        }
    }
}

inline void GenerateSourceTree(const std::string& root, std::uint64_t& state) {
    static const char* const extensions[] = {".c", ".h", ".cpp", ".h", ".py", ".md", ".txt", ".cc"};
    std::vector<std::string> dirs{root.substr(0, root.size() - 1)};
    // Folders up to five levels deep: each new one under a folder already made, deeper ones less often.
    std::vector<int> depth{0};
    while (dirs.size() < 450) {
        const std::size_t parent = Next(state) % dirs.size();
        if (depth[parent] >= 5) continue;
        const std::string dir = dirs[parent] + "/mod" + std::to_string(dirs.size());
        MakeDirectory(dir);
        dirs.push_back(dir);
        depth.push_back(depth[parent] + 1);
    }
    std::string text;
    for (long i = 0; i < 9000; ++i) {
        const std::uint64_t r = Next(state);
        FillSource(text, state);
        WriteBytes(dirs[r % dirs.size()] + "/unit" + std::to_string(i) +
                       extensions[(r >> 32) % std::size(extensions)],
                   text);
    }
}

// tree: small, mixed, large, source or both; folder is made. False for another tree name.
inline bool GenerateTree(const std::string& tree, std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    MakeDirectory(folder);
    std::uint64_t state = 42;
    if (tree == "small")
        GenerateSmallTree(folder, state);
    else if (tree == "mixed")
        GenerateMixedFile(folder + "mixed.bin", 200'000'000, state);
    else if (tree == "large")
        GenerateMixedFile(folder + "large.bin", 1'000'000'000, state);
    else if (tree == "source")
        GenerateSourceTree(folder, state);
    else if (tree == "both")
        return GenerateTree("small", folder + "small") && GenerateTree("source", folder + "source");
    else
        return false;
    return true;
}

}  // namespace dorvane::bench
