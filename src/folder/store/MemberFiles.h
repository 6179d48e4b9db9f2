#pragma once
// The member files of a listed data file: one plain file per stored file in the private TempDir,
// "~" + the member number in 5 digits + ".drx.tmp". Each holds the bare name (Integer length, then
// the bytes), the attributes, the three times (low then high half each), the chunk count and the
// chunks, each a Long length and its bytes. They are the only plain copies of the members while
// the file list is up, and are wiped on every way out.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Ui.h"
#include "platform/Attributes.h"
#include "platform/FileSystem.h"

namespace dorvane {

struct State;

std::string MemberTempFilePath(const State& st, int memberNumber);

struct MemberHead {
    std::string name;  // the bare name as stored
    long attributes = 0;
    FileTimes times;
    std::int64_t chunks = 0;
};

// The head of a member file, as it is put before its chunks.
std::string MemberHeadBytes(const MemberHead& head);

// Creates member file memberNumber exclusively (0600, never through a link). A file left under
// that name by an earlier listing is wiped and removed first.
FileHandle CreateMemberFile(State& st, Ui& ui, int memberNumber);

// Reads a member file back: the head first, then its chunks one at a time. Every length is
// checked against what is left in the file; a member file that does not hold what its head says
// throws RuntimeError.
class MemberFileReader {
  public:
    explicit MemberFileReader(const std::string& path);
    const MemberHead& Head() const { return head_; }
    // The next chunk into chunk; false after the last one.
    bool NextChunk(std::string& chunk);

  private:
    std::string Take(std::size_t size);

    FileHandle in_;
    std::int64_t size_ = 0;
    std::int64_t offset_ = 0;
    MemberHead head_;
    std::int64_t chunksLeft_ = 0;
};

// Overwrites member files 1 to count that are still there (never deleting in that pass), waits
// the erasing standard's settle pause in six steps, then removes them. Nothing is done, and no
// pause taken, when none is left.
void WipeMemberFiles(State& st, Ui& ui, int count);

}  // namespace dorvane
