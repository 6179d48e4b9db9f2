#pragma once
// A Private Folder's plain tree as one value: its directories (the folder first, every directory
// after its parent), its files directory by directory, and what is needed to recognise each file
// again when the tree is wiped: size, modification time, device, inode and birth time as stored.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Attributes.h"

namespace dorvane {

struct FolderTreeFile {
    std::string path;       // native full path
    int directory = 0;      // 1-based number of its directory in FolderTree::dirs
    std::int64_t size = 0;  // the length stored (the scan's until the file is written)
    long attributes = 0;
    FileTimes times;  // written into the data file
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    timespec mtime{};         // exact modification time when the contents were read
    timespec birth{};         // zero where the file system keeps none
    std::uint64_t links = 0;  // the names it had when the scan looked
    // A wipe had begun to overwrite it: its time is the wipe's, no longer the one stored.
    bool overwriteBegun = false;
};

struct FolderTree {
    std::string drive;              // the drive root, with its trailing "/"
    std::string name;               // the folder's name: one component below the drive root
    std::vector<std::string> dirs;  // native paths without a trailing "/"; dirs[0] is the folder
    std::vector<FolderTreeFile> files;
    // Other entries met by a deleting scan (symlinks, FIFOs, sockets, devices): unlinked, never
    // followed.
    std::vector<std::string> others;
    std::int64_t totalBytes = 0;
    std::uint64_t device = 0;  // the device of the folder itself

    std::string Root() const { return drive + name; }
};

// Int(total / 1000), at least 1.
std::int64_t FolderSizeKB(std::int64_t totalBytes);

// Below 250 KB the compressed body, from 250 KB the block body.
inline constexpr std::int64_t BlockEncodingFromKB = 250;

}  // namespace dorvane
