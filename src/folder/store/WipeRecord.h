#pragma once
// The record of a closed folder's plain tree while it is wiped. It is written durably in the data
// folder before the tree is moved to a work name of ours and before its first byte is touched, and
// lists every stored file with what identifies it (device, inode, birth time, size, modification
// time), and the drive by what belongs to its file system, so that a start after a kill finishes
// the wipe on exactly those files, on that drive, and leaves everything else.
// Files whose overwriting has begun are added to it as the wipe goes: their times are the wipe's.

#include <cstdint>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "folder/store/ClosedDataFile.h"
#include "folder/store/FolderTree.h"
#include "platform/DriveIdentity.h"
#include "platform/FileSystem.h"

namespace dorvane {

struct State;

// Birth times are zero where the file system keeps none, and in the records of older versions.
struct WipeRecordDir {
    std::string relative;  // below the folder; "" for the folder itself
    std::uint64_t inode = 0;
    timespec birth{};
};

struct WipeRecordFile {
    std::string relative;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    timespec mtime{};
    timespec birth{};
};

struct WipeRecord {
    std::string base;       // of the data file the tree was stored in; "" for a folder deleted
    bool deleting = false;  // a folder deleted: everything below it goes, nothing was stored
    int standard = 0;       // the erasing standard of the close
    std::string root;       // the folder's own path
    std::string work;       // the name of ours it is wiped under, beside it
    std::uint64_t device = 0;
    std::uint64_t inode = 0;  // of the folder itself
    timespec birth{};         // of the folder itself
    // The drive the folder is on; nothing in the records of the oldest versions, the inode alone in
    // those of later ones.
    std::optional<DriveIdentity> drive;
    // The data file the close wrote; nothing for a deletion, and in the records of older versions.
    std::optional<ClosedDataFile> data;
    std::vector<WipeRecordDir> dirs;       // dirs[0] is the folder
    std::vector<WipeRecordFile> files;     // in the tree's order
    std::set<std::size_t> overwriteBegun;  // indexes into files
};

std::string WipeRecordPath(const State& st);

// One file's line, as the record lists it; the record of an open lists the files it makes so too.
std::string WipeRecordFileLine(const WipeRecordFile& file);
// The file a line names; nullopt when the line is not a whole file line.
std::optional<WipeRecordFile> ParseWipeRecordFileLine(const std::string& line);

// A drive's identity as a record's line holds it, with the line's end; the open's record too.
std::string DriveRecordLine(const DriveIdentity& drive);
// The identity a "drive" line holds; nullopt when line is not a whole drive line.
std::optional<DriveIdentity> ParseDriveRecordLine(const std::string& line);
// The drive a record's folder is on: its path up to and with the last "/".
std::string DriveOfRecordedPath(const std::string& path);

// The record of a scanned tree, to be wiped under work. Throws RuntimeError when a directory of
// the tree cannot be looked at.
WipeRecord MakeWipeRecord(const FolderTree& tree, const std::string& base, int standard,
                          const std::string& work);

// The tree the record describes, as it lies under the work name.
FolderTree TreeUnderWorkName(const WipeRecord& record);

// Written and synced, with its folder; throws RuntimeError.
void WriteWipeRecord(const State& st, const WipeRecord& record);
// nullopt when there is none. One that cannot be read now throws RuntimeError and stays; one that
// is not the program's own, is of a form it does not read or names paths it never makes is set
// aside and noted with the folders it points to. A record names its folder on the drive set now,
// or on the drive it was written for when it holds that drive's identity.
std::optional<WipeRecord> ReadWipeRecord(State& st);
// The same for the record at path (one waiting for its drive).
std::optional<WipeRecord> ReadWipeRecord(State& st, const std::string& path);
// Removed durably; throws RuntimeError.
void ForgetWipeRecord(const State& st);

// Adds to the record, synced, that the overwriting of files[index] begins, for every index given.
class WipeJournal {
  public:
    // Opens the record written last; throws RuntimeError.
    explicit WipeJournal(const State& st);
    void OverwriteBegins(const std::vector<std::size_t>& indexes);

  private:
    FileHandle file_;
};

}  // namespace dorvane
