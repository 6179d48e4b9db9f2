#pragma once
// The one routine that overwrites a file's contents before the file is deleted.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ParallelBlocks.h"
#include "core/Ui.h"
#include "platform/FileSystem.h"

namespace dorvane {

struct State;

enum WipeMode : int { WipeAndDelete = 1, WipeOnly = 2 };

constexpr std::int64_t WipeBlockSize = 512000;

// The overwrite order of a file of length bytes: for each pass, for each 512000-byte block (the
// last one the remainder), the 0x55, 0xAA and 0x00 patterns in turn at that block's offset;
// blockDone runs after the third pattern of every block.
void ForEachWipeWrite(std::int64_t length, int passes,
                      const std::function<void(std::int64_t offset, std::string_view pattern)>& write,
                      const std::function<void()>& blockDone);

// Makes the regular file writable and, ErasingStandard times (0 to 3), overwrites every 512000-byte
// block with 0x55, 0xAA and 0x00 in turn, each pattern flushed to the disk before the next. With
// mode WipeAndDelete it then waits 1.8, 2.8 or 3.8 s, renames the file in its folder to a random
// name of the same length (never replacing a file) and deletes it; any other mode leaves the
// deletion to the caller. At standard 0 nothing is touched. Never acts through a symlink or on
// anything but a regular file. A file that cannot be reached for access reasons is reported as
// access denied; a missing file and every other failure end the routine silently.
void WipeFile(State& st, Ui& ui, const std::string& path, int mode);

// The access-denied message for path ("---> PATH", "ACCESS DENIED.", ...), with the normal pointer
// while it is up and the hourglass again afterwards.
void ReportAccessDenied(State& st, Ui& ui, const std::string& path);

// The overwriting of WipeFile through a file the caller holds open for writing, whatever names
// it has left; the names and the handle stay the caller's. Failures throw.
void WipeOpenFile(State& st, Ui& ui, FileHandle& file);

// What a file of a batched wipe must still be when it is first written: the file stored (device
// and inode), with the size and exact modification time it had then, and no other name.
struct WipeExpectation {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    timespec mtime{};
};

struct WipeEntry {
    std::string path;
    std::optional<WipeExpectation> expected;  // nothing: whatever regular file the path names
};

enum class WipeOutcome {
    Overwritten,   // every pattern written and flushed (standard 0: made writable, nothing written)
    Missing,       // nothing at the path
    NotTheFile,    // not the file expected, or changed by someone else between two patterns:
                   // left as it was from then on
    AccessDenied,  // could not be made writable or opened
    LookFailed,    // could not be looked at: whether it is still the file expected is unknown; left
                   // as it was from then on
    Failed,        // a write or flush failed: what was written stays written
};

// What batched wipes keep from one batch to the next: the flush threads and the three patterns,
// each made at its first use and kept for as long as the owner's work lasts, so that a wipe of
// many batches starts its threads once.
class BatchWipeTools {
  public:
    ParallelBlocks& Flushers();
    // The 0x55, 0xAA and 0x00 patterns, each at least length bytes long (length at most
    // WipeBlockSize).
    const std::string* Patterns(std::size_t length);

  private:
    std::optional<ParallelBlocks> flushers_;
    std::string patterns_[3];
};

// The overwriting of WipeFile (WipeOnly) for many files: each pattern is written over a batch of
// files, each file's writeback started as soon as its pattern is written, and then every file of
// the batch is put on its disk (BatchFlush: written out on a few threads at once, then one cache
// flush per disk) before the next pattern, so the disk's waits overlap and nothing but the batch's
// own files is flushed. Before every pattern each file must still be the file its name leads to
// in its folder (the folder the path named when the batch began), with the size it had and the
// modification time of its last pattern (or the one expected). A batch holds open at most a
// quarter of the descriptors the process may open (and 256) for its files, and one for each of
// their folders. A failure ends only that file. fileDone runs once per entry, with its outcome,
// as soon as that file is over. Nothing is renamed or deleted.
std::vector<WipeOutcome> WipeFiles(
    State& st, Ui& ui, const std::vector<WipeEntry>& entries,
    const std::function<void(std::size_t index, WipeOutcome outcome)>& fileDone = {});
// The same with passes (0 to 3) in place of the erasing standard of the settings; with tools, its
// threads and patterns are the ones tools keeps (else made for this call alone).
std::vector<WipeOutcome> WipeFiles(
    State& st, Ui& ui, const std::vector<WipeEntry>& entries, int passes,
    const std::function<void(std::size_t index, WipeOutcome outcome)>& fileDone = {},
    BatchWipeTools* tools = nullptr);

// Files a batch of WipeFiles holds open at once.
std::size_t WipeBatchSize();

}  // namespace dorvane
