#include "folder/tools/MoveJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "core/Files.h"
#include "core/Messages.h"
#include "core/RecordFields.h"
#include "core/RecordPaths.h"
#include "core/RecordsAside.h"
#include "core/StateParts.h"
#include "core/VisibleName.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "platform/CopyBetween.h"
#include "platform/FileSystem.h"
#include "platform/MoveFile.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SecureRandom.h"
#include "platform/SystemCalls.h"
#include "platform/WorkFiles.h"

namespace dorvane {

namespace {

constexpr const char* JournalKind = "DORVANE MOVE 2";
// An earlier version's journal: the same without the folders' identities.
constexpr const char* OlderJournalKind = "DORVANE MOVE 1";
constexpr const char* NoIdentities = "HOLDS NO IDENTITY OF THE FOLDERS IT MOVES BETWEEN";
constexpr const char* OtherFolder = "NAMES ANOTHER FOLDER THAN THE ONE IT RECORDED";
constexpr std::size_t JournalReadLimit = 1 << 24;
constexpr std::int64_t CompareChunk = 1 << 20;

constexpr const char* FinishedText =
    "\nA MOVE OF PRIVATE FOLDER ENCRYPTED FILES WAS STOPPED BEFORE ITS END.\n";
constexpr const char* NotMovedText =
    "\nWARNING:  SOME ENCRYPTED FILES HAVE NOT BEEN MOVED !\n\nTHEY ARE STILL IN THE OLD LOCATION:\n";

bool SameBytes(const std::string& a, const std::string& b) {
    try {
        const FileHandle first = FileHandle::Open(a, FileHandle::Mode::Read);
        const FileHandle second = FileHandle::Open(b, FileHandle::Mode::Read);
        const std::int64_t size = first.Size();
        if (second.Size() != size) return false;
        for (std::int64_t at = 0; at < size; at += CompareChunk) {
            const auto length = static_cast<std::size_t>(std::min(CompareChunk, size - at));
            if (first.ReadAt(at, length) != second.ReadAt(at, length)) return false;
        }
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

enum class FinishStep { NothingToDo, Moved, Left };

// undo: journal is the move back of a move whose new location was never saved (see Reversed).
FinishStep FinishOne(State& st, Ui& ui, const MoveJournal& journal, const MoveJournal::File& file,
                     bool undo) {
    const std::string source = JoinFolder(journal.from, file.name);
    const std::string target = JoinFolder(journal.to, file.name);
    const std::string work = JoinFolder(journal.to, file.workName);
    // The half-made copy: its name was journaled before it was created, so it is ours.
    if (IsRegularFile(work)) {
        try {
            UnlinkFile(work);
        } catch (const RuntimeError&) {
        }
    }
    if (!IsRegularFile(source)) return FinishStep::NothingToDo;
    if (PathExists(target)) {
        const auto targetIdentity = IdentityOf(target);
        if (targetIdentity == IdentityOf(source) || SameBytes(source, target)) {
            // The move had made its copy (or second name) and was cut before the old name went.
            return KillFileSafe(st, ui, source, FillerRecord::Recorded) ? FinishStep::Moved
                                                                        : FinishStep::Left;
        }
        // Undoing, the file of that name in the old folder is the one that never moved, and the
        // other one the user's own.
        if (undo) return FinishStep::NothingToDo;
        if (!journal.overwrite || !KillFileSafe(st, ui, target, FillerRecord::Recorded))
            return FinishStep::Left;
    }
    try {
        if (MoveFileNoReplace(source, target, work) == MoveRoute::Copied &&
            !KillFileSafe(st, ui, source, FillerRecord::Recorded))
            return FinishStep::Left;
    } catch (const RuntimeError&) {
        return PathExists(source) ? FinishStep::Left : FinishStep::Moved;
    }
    return FinishStep::Moved;
}

// A move of ours goes between the encrypted-files location and the one before it (one of the two
// is the configured one, whether the kill came before or after the new one was saved), and moves
// only data and session files.
bool NamesOwnFolders(const State& st, const MoveJournal& journal) {
    if (!IsCleanAbsolutePath(journal.from) || !IsCleanAbsolutePath(journal.to)) return false;
    if (!IsEncryptedFilesLocation(st, journal.to) && !IsEncryptedFilesLocation(st, journal.from))
        return false;
    return std::all_of(journal.files.begin(), journal.files.end(),
                       [](const MoveJournal::File& file) { return IsSessionFileName(file.name); });
}

struct FolderIdentity {
    unsigned long long device = 0, inode = 0;
    bool hasBirth = false;
    long long birthSeconds = 0, birthNanoseconds = 0;
};

std::optional<FolderIdentity> ParseFolderIdentity(const std::string& field) {
    FolderIdentity identity;
    int hasBirth = 0;
    char end = 0;
    if (std::sscanf(field.c_str(), "%llu %llu %d %lld %lld%c", &identity.device, &identity.inode, &hasBirth,
                    &identity.birthSeconds, &identity.birthNanoseconds, &end) != 5 ||
        (hasBirth != 0 && hasBirth != 1))
        return std::nullopt;
    identity.hasBirth = hasBirth == 1;
    return identity;
}

std::optional<FolderIdentity> IdentityOfFolder(const std::string& folder) {
    struct statx info {};
    if (SysStatx(AT_FDCWD, folder.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0 ||
        !S_ISDIR(info.stx_mode))
        return std::nullopt;
    FolderIdentity identity;
    identity.device = ::makedev(info.stx_dev_major, info.stx_dev_minor);
    identity.inode = info.stx_ino;
    identity.hasBirth = (info.stx_mask & STATX_BTIME) != 0;
    if (identity.hasBirth) {
        identity.birthSeconds = info.stx_btime.tv_sec;
        identity.birthNanoseconds = info.stx_btime.tv_nsec;
    }
    return identity;
}

}  // namespace

std::string FolderIdentityField(const std::string& folder) {
    const std::optional<FolderIdentity> identity = IdentityOfFolder(folder);
    if (!identity) return {};
    return std::to_string(identity->device) + " " + std::to_string(identity->inode) + " " +
           (identity->hasBirth ? "1 " : "0 ") + std::to_string(identity->birthSeconds) + " " +
           std::to_string(identity->birthNanoseconds);
}

bool IsRecordedFolder(const std::string& folder, const std::string& field) {
    const std::optional<FolderIdentity> recorded = ParseFolderIdentity(field);
    const std::optional<FolderIdentity> now = IdentityOfFolder(folder);
    if (!recorded || !now || recorded->inode != now->inode) return false;
    // A removable disk may come back under another device number: the birth time, where there is
    // one, tells the folder on it instead (two folders made at one tick share it, never an inode).
    if (recorded->hasBirth && now->hasBirth)
        return recorded->birthSeconds == now->birthSeconds &&
               recorded->birthNanoseconds == now->birthNanoseconds;
    return recorded->device == now->device;
}

std::string MoveJournalPath(const State& st) {
    return PathsOf(st).WinDir + "/Dorvane.move";
}

MoveJournal NewMoveJournal(const std::string& from, const std::string& to,
                           const std::vector<std::string>& names, bool overwrite) {
    MoveJournal journal{from, to, {}, {}, overwrite, {}};
    for (const std::string& name : names)
        journal.files.push_back(
            {name, ".dorvane-" + SecureRandomText("abcdefghijklmnopqrstuvwxyz0123456789", 12) + ".tmp"});
    return journal;
}

void WriteMoveJournal(const State& st, const MoveJournal& journal) {
    const std::string fromIdentity = FolderIdentityField(journal.from);
    const std::string toIdentity = FolderIdentityField(journal.to);
    if (fromIdentity.empty() || toIdentity.empty())
        throw RuntimeError(ErrPathNotFound, "the folders of a move cannot be looked up");
    std::string text = std::string(JournalKind) + "\n";
    AppendRecordField(text, journal.from);
    AppendRecordField(text, fromIdentity);
    AppendRecordField(text, journal.to);
    AppendRecordField(text, toIdentity);
    AppendRecordField(text, journal.overwrite ? "overwrite" : "keep");
    for (const MoveJournal::File& file : journal.files) {
        AppendRecordField(text, file.name);
        AppendRecordField(text, file.workName);
    }
    ReplaceFileAtomically(MoveJournalPath(st), text);
}

std::optional<MoveJournal> ReadMoveJournal(State& st) {
    const std::string path = MoveJournalPath(st);
    std::string text;
    try {
        std::optional<std::string> read = ReadTrustedRecord(st, path, JournalReadLimit);
        if (!read) return std::nullopt;
        text = std::move(*read);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
    const bool older = text.starts_with(std::string(OlderJournalKind) + "\n");
    RecordFieldReader reader(text, older ? OlderJournalKind : JournalKind);
    MoveJournal journal;
    std::string overwrite;
    if (!reader.Next(journal.from) || (!older && !reader.Next(journal.fromIdentity)) ||
        !reader.Next(journal.to) || (!older && !reader.Next(journal.toIdentity)) || !reader.Next(overwrite))
        return std::nullopt;
    if (journal.from.empty() || journal.to.empty() || (overwrite != "overwrite" && overwrite != "keep"))
        return std::nullopt;
    journal.overwrite = overwrite == "overwrite";
    MoveJournal::File file;
    while (reader.Next(file.name)) {
        if (!reader.Next(file.workName)) return std::nullopt;
        if (!IsPlainName(file.name) || !IsWorkFileName(file.workName)) return std::nullopt;
        journal.files.push_back(file);
    }
    if (!NamesOwnFolders(st, journal)) {
        SetRecordAside(st, path, NamesForeignPath);
        return std::nullopt;
    }
    // Nothing in it tells the folder the location replaced from any other that holds files of
    // those names: it is never acted on.
    if (older) {
        SetRecordAside(st, path, NoIdentities);
        return std::nullopt;
    }
    return journal;
}

void RemoveMoveJournal(const State& st) {
    // Bookkeeping to the fault plan: a journal left behind is harmless (the next start finds
    // nothing left to move and drops it), and its removal is no step of the user's move.
    SysRemoveRecord(MoveJournalPath(st).c_str());
}

namespace {

// The journal of the move that puts the files back, never over a file in the old folder, with the
// work names the move gave its copies.
MoveJournal Reversed(const MoveJournal& journal) {
    return {journal.to, journal.from, journal.toIdentity, journal.fromIdentity, false, journal.files};
}

void RemoveWorkCopies(const MoveJournal& journal) {
    for (const MoveJournal::File& file : journal.files) {
        const std::string work = JoinFolder(journal.to, file.workName);
        if (!IsRegularFile(work)) continue;
        try {
            UnlinkFile(work);
        } catch (const RuntimeError&) {
        }
    }
}

}  // namespace

void FinishInterruptedMove(State& st, Ui& ui) {
    if (!PathExists(MoveJournalPath(st))) return;
    const std::optional<MoveJournal> journal = ReadMoveJournal(st);
    // Set aside: nothing left to remove.
    if (!journal && !PathExists(MoveJournalPath(st))) return;
    if (!journal) {
        // Written atomically, so a damaged one is no journal of ours to act on.
        RemoveMoveJournal(st);
        return;
    }
    // A folder that is not there now (a removable disk taken out) keeps the journal for a later start.
    if (!LocationSurelyExists(journal->from) || !LocationSurelyExists(journal->to)) return;
    // A move goes only between the location in force and the one it replaced, as they were.
    if (!IsRecordedFolder(journal->from, journal->fromIdentity) ||
        !IsRecordedFolder(journal->to, journal->toIdentity)) {
        SetRecordAside(st, MoveJournalPath(st), OtherFolder);
        return;
    }
    // The files go where the saved location looks: while that is still the old folder (the kill
    // came before the new one was saved), whatever had moved goes back.
    const bool undo = SettingsOf(st).PrivateFolderLocation == journal->from;
    const MoveJournal move = undo ? Reversed(*journal) : *journal;
    if (undo) RemoveWorkCopies(*journal);
    std::vector<std::string> moved, left;
    ui.SetBusy(true);
    for (const MoveJournal::File& file : move.files) {
        switch (FinishOne(st, ui, move, file, undo)) {
            case FinishStep::Moved:
                moved.push_back(file.name);
                break;
            case FinishStep::Left:
                left.push_back(file.name);
                break;
            case FinishStep::NothingToDo:
                break;
        }
        ui.LetEventsRun();
    }
    ui.SetBusy(false);
    RemoveMoveJournal(st);
    if (moved.empty() && left.empty()) return;
    std::string text = FinishedText;
    if (!moved.empty()) {
        text += "\nMOVED NOW FROM " + move.from + "\nTO " + move.to + ":\n";
        for (const std::string& name : moved) text += "\n" + NameInText(name);
        text += "\n";
    }
    if (!left.empty()) {
        text += NotMovedText;
        for (const std::string& name : left) text += "\n" + NameInText(name);
    }
    ShowMessage(st, ui, text);
}

}  // namespace dorvane
