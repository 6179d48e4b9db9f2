#include "folder/store/OpenedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <optional>

#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "folder/store/NotesFile.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

// base -> the folder's identity. One that cannot be read for a look notes nothing: its folder is
// asked about at its close.
constexpr NotesKind OpenedFolders{"Dorvane.opened", "DORVANE OPENED FOLDERS 1", 1 << 24};

std::map<std::string, std::string> OpenedNotes(const State& st, NotesRead read) {
    return ReadNotes(PathsOf(st).WinDir, OpenedFolders, read);
}

void WriteOpenedNotes(const State& st, const std::map<std::string, std::string>& notes) {
    WriteNotes(PathsOf(st).WinDir, OpenedFolders, notes);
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
    std::map<std::string, std::string> notes = OpenedNotes(st, NotesRead::ForChange);
    notes[base] = *identity;
    WriteOpenedNotes(st, notes);
}

bool IsFolderOpenedFrom(const State& st, const std::string& base, const std::string& folder) {
    const std::map<std::string, std::string> notes = OpenedNotes(st, NotesRead::ForLook);
    const auto noted = notes.find(base);
    const std::optional<std::string> identity = FolderIdentity(folder);
    return noted != notes.end() && identity && noted->second == *identity;
}

void ForgetFolderOpened(const State& st, const std::string& base) {
    std::map<std::string, std::string> notes = OpenedNotes(st, NotesRead::ForChange);
    if (notes.erase(base) != 0) WriteOpenedNotes(st, notes);
}

FolderNotes ForgetNotesOfFolder(const State& st, const std::string& folder) {
    const std::optional<std::string> identity = FolderIdentity(folder);
    if (!identity) {
        // Nothing there, or no directory: no note can name it. One that cannot be looked at may be noted.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        ThrowErrno(errno, "statx " + folder);
    }
    FolderNotes dropped{*identity, {}};
    const std::map<std::string, std::string> before = OpenedNotes(st, NotesRead::ForChange);
    std::map<std::string, std::string> notes = before;
    std::erase_if(notes, [&](const auto& note) {
        if (note.second != *identity) return false;
        dropped.bases.push_back(note.first);
        return true;
    });
    if (dropped.bases.empty()) return dropped;
    try {
        WriteOpenedNotes(st, notes);
    } catch (const RuntimeError&) {
        // A removal made but not durable: the notes are put back as they were.
        try {
            WriteOpenedNotes(st, before);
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
    std::map<std::string, std::string> now = OpenedNotes(st, NotesRead::ForChange);
    for (const std::string& base : notes.bases) now[base] = *identity;
    WriteOpenedNotes(st, now);
}

}  // namespace dorvane
