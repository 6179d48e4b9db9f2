/*
 * Writes, reads and removes the plain member files. MemberTempFilePath names them, MemberHeadBytes
 * lays out the head put before the chunks, and MemberFileReader parses that layout back, checking
 * each field against the bytes left. WipeMemberFiles overwrites the numbered set, then deletes it.
 */
#include "folder/store/MemberFiles.h"

#include <cerrno>
#include <vector>

#include "core/Files.h"
#include "core/Packing.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "fileenc/WipeAndSettle.h"
#include "fileenc/WipeFile.h"
#include "platform/RuntimeError.h"

namespace dorvane {

std::string MemberTempFilePath(const State& st, int memberNumber) {
    std::string digits = std::to_string(memberNumber);
    // Pads to five digits: member 42 gives "~00042.drx.tmp", while numbers of five or more digits
    // stay as they are.
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return PathsOf(st).TempDir + "~" + digits + ".drx.tmp";
}

std::string MemberHeadBytes(const MemberHead& head) {
    // The name length goes out as a 2-byte Integer, so it must lie in 1..32767.
    if (head.name.empty() || head.name.size() > 32767)
        throw RuntimeError(ErrInvalidCall, "member name length");
    if (head.chunks < 0 || head.chunks > INT32_MAX) throw RuntimeError(ErrInvalidCall, "member chunk count");
    std::string bytes = IntToStr2(static_cast<int>(head.name.size()));
    bytes += head.name;
    bytes += LongToStr4(static_cast<std::int32_t>(head.attributes));
    // Each 64-bit time becomes two 4-byte Longs, low half first; the reader rebuilds it as high <<
    // 32 | low.
    for (const FileTime time : {head.times.creation, head.times.access, head.times.write}) {
        const auto value = static_cast<std::uint64_t>(time);
        bytes += LongToStr4(static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFFu)));
        bytes += LongToStr4(static_cast<std::int32_t>(static_cast<std::uint32_t>(value >> 32)));
    }
    bytes += LongToStr4(static_cast<std::int32_t>(head.chunks));
    return bytes;
}

FileHandle CreateMemberFile(State& st, Ui& ui, int memberNumber) {
    const std::string path = MemberTempFilePath(st, memberNumber);
    try {
        return FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
    } catch (const RuntimeError&) {
        // Only a regular file already under the name is taken as a leftover; any other failure, or
        // a non-file in the way, rethrows.
        if (!IsRegularFile(path)) throw;
    }
    // The plain leftover of a listing that could not wipe it: it goes before its name is reused.
    WipeFile(st, ui, path, WipeOnly);
    KillFileSafe(st, ui, path);
    return FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
}

MemberFileReader::MemberFileReader(const std::string& path)
    : in_(FileHandle::Open(path, FileHandle::Mode::Read)), size_(in_.Size()) {
    // The 2-byte length is read as signed, so a stored value above 32767 comes back negative and
    // is refused.
    const std::int32_t nameLength = static_cast<std::int16_t>(Str2ToInt(Take(2)));
    if (nameLength < 1) throw RuntimeError(ErrInvalidCall, "member file: bad name length");
    head_.name = Take(static_cast<std::size_t>(nameLength));
    head_.attributes = Str4ToLong(Take(4));
    for (FileTime* time : {&head_.times.creation, &head_.times.access, &head_.times.write}) {
        const auto low = static_cast<std::uint32_t>(Str4ToLong(Take(4)));
        const auto high = static_cast<std::uint32_t>(Str4ToLong(Take(4)));
        *time = static_cast<FileTime>(static_cast<std::uint64_t>(high) << 32 | low);
    }
    // A Long on disk: a 16-bit count would turn members of more than 32767 chunks negative.
    head_.chunks = Str4ToLong(Take(4));
    if (head_.chunks < 0) throw RuntimeError(ErrInvalidCall, "member file: bad chunk count");
    chunksLeft_ = head_.chunks;
}

std::string MemberFileReader::Take(std::size_t size) {
    // Checks the request against the bytes left before reading, so a corrupt length fails at once;
    // a short read throws as well.
    if (static_cast<std::int64_t>(size) > size_ - offset_)
        throw RuntimeError(ErrInputPastEnd, "member file cut short");
    std::string bytes = in_.ReadAt(offset_, size);
    if (bytes.size() != size) throw RuntimeError(ErrInputPastEnd, "member file cut short");
    offset_ += static_cast<std::int64_t>(size);
    return bytes;
}

bool MemberFileReader::NextChunk(std::string& chunk) {
    // Stops at the head's count, not at end of file: bytes after the last chunk are never read.
    if (chunksLeft_ == 0) return false;
    const std::int32_t length = Str4ToLong(Take(4));
    if (length < 0) throw RuntimeError(ErrInvalidCall, "member file: bad chunk length");
    chunk = Take(static_cast<std::size_t>(length));
    --chunksLeft_;
    return true;
}

void WipeMemberFiles(State& st, Ui& ui, int count) {
    std::vector<std::string> left;
    for (int n = 1; n <= count; ++n) {
        const std::string path = MemberTempFilePath(st, n);
        // Only numbers 1 to count are looked at.
        if (PathExists(path)) left.push_back(path);
    }
    if (left.empty()) return;
    for (const std::string& path : left) WipeFile(st, ui, path, WipeOnly);
    const int pause = SettlePause(SettingsOf(st).ErasingStandard);
    if (pause > 0) {
        // Six sleeps of pause each, at steps 80, 84, ..., 100.
        for (int step = 80; step <= 100; step += 4) ui.Sleep(pause);
    }
    for (const std::string& path : left) KillFileSafe(st, ui, path);
}

}  // namespace dorvane
