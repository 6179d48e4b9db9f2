#include "folder/store/OpenedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <exception>
#include <map>
#include <optional>

#include "core/RecordFields.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

constexpr const char* RecordKind = "DORVANE OPENED FOLDERS 1";
constexpr std::size_t RecordReadLimit = 1 << 16;

std::string RecordPath(const State& st) {
    return PathsOf(st).WinDir + "/Dorvane.opened";
}

// base -> the folder's identity; nothing for a record that cannot be read.
std::map<std::string, std::string> ReadNotes(const State& st) {
    std::map<std::string, std::string> notes;
    std::string text;
    try {
        const std::string path = RecordPath(st);
        if (!IsRegularFile(path)) return notes;
        text = FileHandle::Open(path, FileHandle::Mode::Read).ReadAt(0, RecordReadLimit);
    } catch (const RuntimeError&) {
        return notes;
    }
    RecordFieldReader reader(text, RecordKind);
    std::string base, identity;
    while (reader.Next(base) && reader.Next(identity)) notes[base] = identity;
    return notes;
}

void WriteNotes(const State& st, const std::map<std::string, std::string>& notes) {
    if (notes.empty()) {
        SysRemoveRecord(RecordPath(st).c_str());
        return;
    }
    std::string text = std::string(RecordKind) + "\n";
    for (const auto& [base, identity] : notes) {
        AppendRecordField(text, base);
        AppendRecordField(text, identity);
    }
    ReplaceFileAtomically(RecordPath(st), text);
}

// Device and inode, and the birth time where the file system keeps one: an inode number is soon
// given to a folder made anew once the opened one is gone.
std::optional<std::string> FolderIdentity(const std::string& folder) {
    struct statx info {};
    if (SysStatx(AT_FDCWD, folder.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME,
                 &info) != 0 ||
        !S_ISDIR(info.stx_mode))
        return std::nullopt;
    std::string identity = std::to_string(info.stx_dev_major) + ":" + std::to_string(info.stx_dev_minor) +
                           " " + std::to_string(info.stx_ino);
    if ((info.stx_mask & STATX_BTIME) != 0) {
        identity += ' ';
        identity += std::to_string(info.stx_btime.tv_sec);
        identity += '.';
        identity += std::to_string(info.stx_btime.tv_nsec);
    }
    return identity;
}

}  // namespace

void NoteFolderOpened(const State& st, const std::string& base, const std::string& folder) {
    try {
        const std::optional<std::string> identity = FolderIdentity(folder);
        if (!identity) return;
        std::map<std::string, std::string> notes = ReadNotes(st);
        notes[base] = *identity;
        WriteNotes(st, notes);
    } catch (const std::exception&) {
    }
}

bool IsFolderOpenedFrom(const State& st, const std::string& base, const std::string& folder) {
    const std::map<std::string, std::string> notes = ReadNotes(st);
    const auto noted = notes.find(base);
    const std::optional<std::string> identity = FolderIdentity(folder);
    return noted != notes.end() && identity && noted->second == *identity;
}

void ForgetFolderOpened(const State& st, const std::string& base) {
    try {
        std::map<std::string, std::string> notes = ReadNotes(st);
        if (notes.erase(base) != 0) WriteNotes(st, notes);
    } catch (const std::exception&) {
    }
}

}  // namespace dorvane
