#pragma once
// What proves a data file the one a close wrote, so that the wipe of the closed tree goes ahead
// only while that file is there: its length, its identity (inode and birth time) and a digest of
// its first and last bytes. The close holds these bytes in the page cache it has just written, so
// the proof costs two small reads whatever the file's size; together with the length and the
// identity they tell it from any other file that could stand at its name.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace dorvane {

struct ClosedDataFile {
    std::string path;  // where the close wrote it
    std::int64_t size = 0;
    std::uint64_t inode = 0;
    timespec birth{};    // zero where the file system keeps none
    std::string digest;  // SHA-256 of its first and last DigestedEnds bytes (all of a smaller file)
};

// How many bytes at each end of the file the digest takes.
inline constexpr std::int64_t DigestedEnds = 65536;

// The proof of the data file at path as it is now; nullopt when it cannot be read.
std::optional<ClosedDataFile> ProveDataFile(const std::string& path);

// Whether the proven file is still there: under its own name, or under another name of its base in
// its folder (a later close moves it to an old session). Unknown while a file there, or the folder,
// cannot be looked at or read now (a failed look-up, a location whose drive is away).
enum class DataFileThere { Yes, No, Unknown };
DataFileThere IsClosedDataFileThere(const ClosedDataFile& proof, const std::string& base);

}  // namespace dorvane
