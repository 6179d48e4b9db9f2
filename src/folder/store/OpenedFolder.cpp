#include "folder/store/OpenedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <optional>

#include "core/RecordFields.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "platform/FileSystem.h"
#include "platform/RecordTrust.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

constexpr const char* RecordKind = "DORVANE OPENED FOLDERS 1";
// Read whole: a part would drop the notes past it at the next change.
constexpr std::size_t RecordReadLimit = 1 << 24;

std::string RecordPath(const State& st) {
    return PathsOf(st).WinDir + "/Dorvane.opened";
}

// base -> the folder's identity. Read for a look only, a record that cannot be read notes nothing
// (its folder is asked about at its close); read for a change, it throws RuntimeError, so that no
// note is dropped unseen.
std::map<std::string, std::string> ReadNotes(const State& st, bool forChange) {
    std::map<std::string, std::string> notes;
    std::string text;
    try {
        const std::string path = RecordPath(st);
        struct stat info {};
        if (SysLstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT || !forChange) return notes;
            ThrowErrno(errno, "lstat " + path);
        }
        // A note file that is not ours (another owner, a second name, writable by others) notes
        // nothing: its folder is asked about at its close, and a change replaces it with ours.
        if (DistrustOf(info) != Distrust::None) return notes;
        text = FileHandle::Open(path, FileHandle::Mode::Read).ReadAt(0, RecordReadLimit);
    } catch (const RuntimeError&) {
        if (forChange) throw;
        return notes;
    }
    RecordFieldReader reader(text, RecordKind);
    std::string base, identity;
    while (reader.Next(base) && reader.Next(identity)) notes[base] = identity;
    return notes;
}

// Replaced or removed, and the data folder synced: durable when it returns.
void WriteNotes(const State& st, const std::map<std::string, std::string>& notes) {
    if (notes.empty()) {
        const std::string path = RecordPath(st);
        if (SysRemoveRecord(path.c_str()) != 0 && errno != ENOENT) ThrowErrno(errno, "unlink " + path);
        FsyncDirectory(PathsOf(st).WinDir);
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
// given to a folder made anew once the opened one is gone. Nothing, with errno set, when folder is
// no directory or cannot be looked at.
std::optional<std::string> FolderIdentity(const std::string& folder) {
    struct statx info {};
    if (SysStatx(AT_FDCWD, folder.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME,
                 &info) != 0)
        return std::nullopt;
    if (!S_ISDIR(info.stx_mode)) {
        errno = ENOTDIR;
        return std::nullopt;
    }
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
    const std::optional<std::string> identity = FolderIdentity(folder);
    if (!identity) ThrowErrno(errno, "statx " + folder);
    std::map<std::string, std::string> notes = ReadNotes(st, true);
    notes[base] = *identity;
    WriteNotes(st, notes);
}

bool IsFolderOpenedFrom(const State& st, const std::string& base, const std::string& folder) {
    const std::map<std::string, std::string> notes = ReadNotes(st, false);
    const auto noted = notes.find(base);
    const std::optional<std::string> identity = FolderIdentity(folder);
    return noted != notes.end() && identity && noted->second == *identity;
}

void ForgetFolderOpened(const State& st, const std::string& base) {
    std::map<std::string, std::string> notes = ReadNotes(st, true);
    if (notes.erase(base) != 0) WriteNotes(st, notes);
}

FolderNotes ForgetNotesOfFolder(const State& st, const std::string& folder) {
    const std::optional<std::string> identity = FolderIdentity(folder);
    if (!identity) {
        // Nothing there, or no directory: no note can name it. One that cannot be looked at may be noted.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        ThrowErrno(errno, "statx " + folder);
    }
    FolderNotes dropped{*identity, {}};
    const std::map<std::string, std::string> before = ReadNotes(st, true);
    std::map<std::string, std::string> notes = before;
    std::erase_if(notes, [&](const auto& note) {
        if (note.second != *identity) return false;
        dropped.bases.push_back(note.first);
        return true;
    });
    if (dropped.bases.empty()) return dropped;
    try {
        WriteNotes(st, notes);
    } catch (const RuntimeError&) {
        // A removal made but not durable: the notes are put back as they were.
        try {
            WriteNotes(st, before);
        } catch (const RuntimeError&) {
        }
        throw;
    }
    return dropped;
}

void RestoreNotesOfFolder(const State& st, const std::string& folder, const FolderNotes& notes) {
    if (notes.bases.empty()) return;
    const std::optional<std::string> identity = FolderIdentity(folder);
    if (!identity || *identity != notes.identity) return;
    std::map<std::string, std::string> now = ReadNotes(st, true);
    for (const std::string& base : notes.bases) now[base] = *identity;
    WriteNotes(st, now);
}

}  // namespace dorvane
