#pragma once
// Gathers a Private Folder's plain tree in one walk: directories in the order the data file stores
// them (a folder's subdirectories after all of its own entries, then each subdirectory's in turn,
// so every directory comes after its parent), files directory by directory, names sorted
// bytewise. Entries are told apart by lstat; only "." and ".." are passed over.

#include <string>

#include "core/Ui.h"
#include "folder/store/FolderTree.h"
#include "platform/RuntimeError.h"

namespace dorvane {

struct State;

enum class ScanMode {
    // Everything must be storable: a link, device, FIFO, socket, mount point, unreadable file or
    // name holding "\" refuses the scan.
    Closing,
    // What cannot be stored is gathered to be unlinked (never followed); mount points are left.
    Deleting,
    // The check before a close wipes what it stored: refuses what Closing refuses, but takes each
    // file's identity, size and modification time without opening it (attributes and times are
    // left empty).
    Rechecking,
};

// A closing scan met something it cannot store.
class FolderScanRefused : public RuntimeError {
  public:
    explicit FolderScanRefused(const std::string& path)
        : RuntimeError(ErrPermissionDenied, "cannot store " + path), path_(path) {}
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// The message that names what a closing scan refused.
std::string ScanRefusalMessage(const std::string& path);

// The tree of drive + name. A folder without any entry gives no directory at all (and so does a
// missing one in deleting mode). More than MaxFolderDirs directories (the folder counted) or more
// than MaxFolderFiles entries below the folder: the limit's box, then the program ends, with
// nothing written or wiped. Any error of the walk throws: nothing may be dropped silently.
FolderTree ScanFolderTree(State& st, Ui& ui, const std::string& drive, const std::string& name,
                          ScanMode mode);

}  // namespace dorvane
