#include "folder/store/Sessions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <optional>

#include "core/Files.h"
#include "core/FindFile.h"
#include "core/RecordsAside.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/WaitWindow.h"
#include "core/WorkFileRecord.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "folder/store/RotationJournal.h"
#include "platform/CopyBetween.h"
#include "platform/DataDirs.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/Paths.h"
#include "platform/RecordTrust.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"
#include "platform/WorkFiles.h"

namespace dorvane {

namespace {

// Session extensions from the newest to the oldest: ".dat" is age 0, ".old" age 1, ".ol9" age 10.
const std::string& SessionExtension(int age) {
    static const std::string extensions[] = {".dat", ".old", ".ol1", ".ol2", ".ol3", ".ol4",
                                             ".ol5", ".ol6", ".ol7", ".ol8", ".ol9"};
    return extensions[age];
}
constexpr int OldestAge = 10;

// Old sessions the setting keeps (ages 1..n); 0 for a setting that rotates nothing.
int KeptSessions(int oldFilesCount) {
    switch (oldFilesCount) {
        case 1:
            return 1;
        case 2:
            return 5;
        case 3:
            return 10;
        default:
            return 0;
    }
}

// Why an entry in a session slot is not the program's: a link, a pipe, a socket or a device, or
// anything of another user (planted in a shared location); None when it is, or nothing is there.
// Such an entry is never followed, moved along or deleted. A folder of the user's own under a
// session's name stays in the way, as it always did.
Distrust SlotDoubt(const std::string& path) {
    struct stat info {};
    if (SysLstat(path.c_str(), &info) != 0) return Distrust::None;
    if (info.st_uid != ::geteuid()) return Distrust::OtherOwner;
    return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) ? Distrust::None : Distrust::NotRegular;
}

// Sets a foreign entry aside, never following it; false when one is still there.
bool SlotFreed(State& st, const std::string& path) {
    const Distrust doubt = SlotDoubt(path);
    if (doubt == Distrust::None) return true;
    SetRecordAside(st, path, DistrustText(doubt));
    KillPoint("rotation.slot-set-aside");
    return SlotDoubt(path) == Distrust::None;
}

// The ages a rotation moves sessions through: the data file's, then the first keep slots that hold
// nothing foreign. A foreign entry is set aside first (told at the end of the close); one that
// cannot be is passed over, so that it stops no close.
std::vector<int> SlotsOfSessions(State& st, const std::string& stem, int keep) {
    std::vector<int> slots = {0};
    for (int age = 1; age <= OldestAge && static_cast<int>(slots.size()) <= keep; ++age)
        if (SlotFreed(st, stem + SessionExtension(age))) slots.push_back(age);
    return slots;
}

}  // namespace

void CopySessionFile(const std::string& from, const std::string& to) {
    FileHandle source = FileHandle::Open(from, FileHandle::Mode::Read);
    const std::string folder = DirectoryOfFile(to);
    const std::string bare = to.substr(to.rfind('/') + 1);
    // The copy may be made in a folder of the user's (a backup folder): recorded, so that a kill
    // leaves nothing there that the next start does not know to be ours.
    RecordedWorkFile copy(WinDir(), folder, bare + ".restore", "");
    CopyBetween(source, 0, copy.File(), 0, source.Size(), [](std::int64_t) {});
    KillPoint("session-copy.written");
    copy.File().Sync();
    copy.File().Close();
    RenameReplacing(copy.Path(), to);
    copy.Release();
    FsyncDirectory(folder);
}

SessionRotation RotateOldSessions(State& st, Ui& ui, const std::string& base,
                                  const std::function<void()>& beforeNewest) {
    SessionRotation rotation;
    const int keep = KeptSessions(SettingsOf(st).OldFilesCount);
    if (keep == 0) return rotation;
    const std::string& folder = SettingsOf(st).PrivateFolderLocation;
    const std::string stem = JoinFolder(folder, base);
    const std::string parked = stem + ".rot";
    // The slots an entry that is not ours still holds once it was set aside, or tried to be.
    const std::vector<int> slots = SlotsOfSessions(st, stem, keep);
    if (!SlotFreed(st, parked))
        throw RuntimeError(ErrFileAlreadyExists, parked + " is not Dorvane's own and could not be set aside");
    if (PathExists(parked)) KillFileSafe(st, ui, parked, FillerRecord::Recorded);
    for (int age = OldestAge; age > slots.back(); --age)
        if (SlotDoubt(stem + SessionExtension(age)) == Distrust::None)
            KillFileSafe(st, ui, stem + SessionExtension(age), FillerRecord::Recorded);

    // Every rename is planned, with the file it moves, and journaled before the first is made.
    std::vector<RotationStep> steps;
    const auto plan = [&](int age, const std::string& to, bool parks) {
        const std::string from = stem + SessionExtension(age);
        if (!FileExistsOrThrow(from)) return;
        const std::optional<FileIdentity> identity = IdentityOf(from);
        if (!identity) throw RuntimeError(ErrFileNotFound, from + " is gone");
        steps.push_back({base + SessionExtension(age), to.substr(to.rfind('/') + 1), *identity, parks});
    };
    plan(slots.back(), parked, true);
    for (std::size_t i = slots.size() - 1; i-- > 0;)
        plan(slots[i], stem + SessionExtension(slots[i + 1]), false);
    if (steps.empty()) {
        beforeNewest();
        return rotation;
    }
    rotation.journal = WriteRotationJournal(PathsOf(st).WinDir, folder, steps);
    KillPoint("rotation.recorded");

    try {
        for (const RotationStep& step : steps) {
            const std::string from = JoinFolder(folder, step.from);
            const std::string to = JoinFolder(folder, step.to);
            if (from == stem + ".dat") {
                FsyncDirectory(folder);
                beforeNewest();
            }
            RenameNoReplace(from, to);
            if (step.parks) {
                rotation.parkedFrom = from;
                rotation.parkedAt = to;
                KillPoint("rotation.parked");
            } else {
                rotation.renames.emplace_back(from, to);
                KillPoint("rotation.moved");
            }
        }
        // With no data file to move, the hook still runs once the older sessions have.
        if (steps.back().from != base + ".dat") {
            FsyncDirectory(folder);
            beforeNewest();
        }
        FsyncDirectory(folder);
    } catch (...) {
        // Any error: the sessions take their names back.
        UndoRotation(folder, rotation);
        throw;
    }
    return rotation;
}

void UndoRotation(const std::string& folder, const SessionRotation& rotation) {
    for (auto it = rotation.renames.rbegin(); it != rotation.renames.rend(); ++it)
        RenameNoReplace(it->second, it->first);
    if (!rotation.parkedAt.empty()) RenameNoReplace(rotation.parkedAt, rotation.parkedFrom);
    FsyncDirectory(folder);
    DropRotationJournal(rotation.journal);
}

void CommitRotation(State& st, Ui& ui, SessionRotation& rotation) {
    // A parked session that cannot go now keeps the journal: the next start lets it go.
    const bool letGo =
        rotation.parkedAt.empty() || KillFileSafe(st, ui, rotation.parkedAt, FillerRecord::Recorded);
    if (!rotation.journal.empty()) {
        KillPoint("rotation.let-go");
        if (letGo) DropRotationJournal(rotation.journal);
    }
    rotation = {};
}

void ListFolderFiles(State& st, Ui& ui, const std::string& folder, const std::string& pattern) {
    Lists& lists = ListsOf(st);
    const std::size_t capacity = static_cast<std::size_t>(LookOf(st).MaxFolderFiles);
    lists.SessionFiles.assign(capacity + 1, std::string());
    lists.SessionFileCount = 0;
    ui.SetBusy(true);

    ShowWaitWindow(ui, DialogOf(st), "Working. Wait.....", WaitWindowStyle::Box,
                   MainWindowCentre(LookOf(st)));
    struct WaitEnd {
        Ui& ui;
        ~WaitEnd() {
            ui.UnloadWaitForm();
            ui.SetBusy(false);
            ui.LetEventsRun();
        }
    } waitEnd{ui};

    // The folder itself only, names as they are: a session file of the same name in a subfolder,
    // or a name with blanks trimmed off, would name a file that is not there.
    long count = 0;
    for (const DirEntry& entry : ListDirectory(folder)) {
        if (!entry.isRegular || !MatchesFileSpec(entry.name, pattern)) continue;
        if (static_cast<std::size_t>(count) >= capacity)
            throw RuntimeError(ErrSubscript, "too many session files");
        lists.SessionFiles[static_cast<std::size_t>(++count)] = entry.name;
    }
    lists.SessionFileCount = count;
}

}  // namespace dorvane
