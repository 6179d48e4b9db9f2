#include "folder/store/OpeningRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_set>
#include <utility>

#include "core/RecordPaths.h"
#include "core/RecordsAside.h"
#include "core/StateParts.h"
#include "core/VisibleName.h"
#include "core/state/Paths.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/FolderScan.h"
#include "folder/store/FolderUi.h"
#include "folder/store/FolderWipe.h"
#include "folder/store/OpenedFolder.h"
#include "folder/store/WaitingRecords.h"
#include "folder/store/WipeRecord.h"
#include "platform/DriveIdentity.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

// The record names every file the open made, a line each: it is read whole, as long as a folder's
// files make it. A part of it would leave the files past that part in plain, taken for another's.
constexpr std::size_t RecordReadLimit = std::size_t{1} << 31;

std::string RecordPath(const State& st) {
    return PathsOf(st).WinDir + "/Dorvane.opening";
}

using Identity = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

// A file's birth time; zero where the file system keeps none.
timespec BirthOf(const struct statx& info) {
    if ((info.stx_mask & STATX_BTIME) == 0) return {};
    return {static_cast<time_t>(info.stx_btime.tv_sec), static_cast<long>(info.stx_btime.tv_nsec)};
}

// A made file's line has the form of the wipe record's file line, with no name and no size; the
// file's birth time stands in the line's modification time.
std::string MadeFileLine(const Identity& identity, timespec birth) {
    WipeRecordFile line;
    line.device = identity.first;
    line.inode = identity.second;
    line.mtime = birth;
    return WipeRecordFileLine(line);
}

// What a record holds: the staging folder's path; then, once the folder is made, its device and
// inode; the drive it is on (not in the records of older versions); the files the open recorded
// making, with their birth times. A line a kill cut short has no end and names nothing.
struct OpeningRecordRead {
    std::string staging;
    bool identified = false;  // the folder's device and inode are recorded: it may hold files
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::optional<DriveIdentity> drive;
    std::map<Identity, timespec> made;
    bool waited = false;  // told waiting for its drive
};

// Added to a record told waiting for its drive.
constexpr std::string_view WaitedLine = "waited\n";

bool ParseNumber(const std::string& line, std::uint64_t& number) {
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
    return error == std::errc() && end == line.data() + line.size() && !line.empty();
}

std::optional<OpeningRecordRead> ParseOpeningRecord(const std::string& text) {
    std::istringstream lines(text);
    OpeningRecordRead r;
    if (!std::getline(lines, r.staging) || r.staging.empty()) return std::nullopt;
    std::string line, inode;
    const auto next = [&](std::string& into) { return std::getline(lines, into) && !lines.eof(); };
    if (!next(line)) return r;
    if ((r.drive = ParseDriveRecordLine(line))) return r;
    if (!ParseNumber(line, r.device) || !next(inode) || !ParseNumber(inode, r.inode)) return r;
    r.identified = true;
    while (next(line)) {
        if (const std::optional<WipeRecordFile> file = ParseWipeRecordFileLine(line)) {
            const timespec birth = file->mtime;  // see MadeFileLine
            r.made.emplace(Identity{file->device, file->inode}, birth);
        } else if (std::optional<DriveIdentity> drive = ParseDriveRecordLine(line)) {
            r.drive = std::move(drive);
        } else if (line + '\n' == WaitedLine) {
            r.waited = true;
        }
    }
    return r;
}

// A record names a staging folder on the drive set now, or on the drive it was written for when
// it tells that drive from any other.
bool NamesOwnStaging(const State& st, const OpeningRecordRead& r) {
    return IsStagingFolderPath(st, r.staging) ||
           (r.drive && TellsDriveApart(*r.drive) &&
            IsStagingFolderPathAt(DriveOfRecordedPath(r.staging), r.staging));
}

// Whether two identities are of one file system, told by its own id or UUID.
bool SameFileSystem(const DriveIdentity& a, const DriveIdentity& b) {
    return (a.fsid != 0 || !a.uuid.empty()) && a.type == b.type && a.fsid == b.fsid && a.uuid == b.uuid;
}

// Whether the record's drive is the one at its place now; the numbers of a drive renumbered since
// (a reboot, a remount) follow it. A drive folder made anew on the same file system is taken as
// there: the staging folder went with the old one. A record of an older version names no drive:
// it is followed on whatever is there, as before.
bool FindOpeningDrive(OpeningRecordRead& r) {
    if (!r.drive) return true;
    const std::optional<DriveIdentity> now = DriveIdentityOf(DriveOfRecordedPath(r.staging));
    if (now && !IsRecordedDrive(*r.drive, *now) && SameFileSystem(*r.drive, *now)) return true;
    if (!now || !IsRecordedDrive(*r.drive, *now)) return false;
    if (now->device == r.device || !TellsDriveApart(*r.drive)) return true;
    std::map<Identity, timespec> made;
    for (const auto& [identity, birth] : r.made)
        made.emplace(Identity{identity.first == r.device ? now->device : identity.first, identity.second},
                     birth);
    r.made = std::move(made);
    r.device = now->device;
    return true;
}

// For the note of a record set aside: the staging folder it names may still hold plain copies.
std::string StagingPointedTo(const std::string& text) {
    return MayHoldPlainCopiesNote({text.substr(0, text.find('\n'))});
}

// The drive line of the drive a staging folder is made on; "" where it cannot be looked at.
std::string DriveLineOf(const std::string& staging) {
    const std::optional<DriveIdentity> drive = DriveIdentityOf(DriveOfRecordedPath(staging));
    return drive ? DriveRecordLine(*drive) : std::string();
}

// Whether file is one the open made. A file made ahead and never named is gone after a kill,
// and its inode may since be another file's: the birth time tells them apart where there is one.
bool WasMade(const FolderTreeFile& file, const std::map<Identity, timespec>& made) {
    const auto at = made.find({file.device, file.inode});
    if (at == made.end()) return false;
    const timespec birth = at->second;
    if (birth.tv_sec == 0 && birth.tv_nsec == 0) return true;
    struct statx info {};
    if (SysStatx(AT_FDCWD, file.path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info) != 0) return false;
    const timespec now = BirthOf(info);
    return now.tv_sec == birth.tv_sec && now.tv_nsec == birth.tv_nsec;
}

// Leaves in tree only the files the open made, and only the directories below which nothing else
// lies (the wipe renames the directories it removes); answers everything else found.
std::vector<std::string> KeepOnlyMade(FolderTree& tree, const std::map<Identity, timespec>& made) {
    std::vector<std::string> others = std::move(tree.others);
    tree.others.clear();
    std::vector<FolderTreeFile> files;
    for (FolderTreeFile& file : tree.files) {
        if (WasMade(file, made))
            files.push_back(std::move(file));
        else
            others.push_back(file.path);
    }
    tree.files = std::move(files);
    std::unordered_set<std::string> holding;
    for (const std::string& path : others)
        for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > tree.dirs[0].size();
             slash = path.rfind('/', slash - 1))
            if (!holding.insert(path.substr(0, slash)).second) break;
    std::vector<std::string> dirs{tree.dirs[0]};
    for (std::size_t d = 1; d < tree.dirs.size(); ++d)
        if (holding.count(tree.dirs[d]) == 0) dirs.push_back(tree.dirs[d]);
    tree.dirs = std::move(dirs);
    std::sort(others.begin(), others.end());
    return others;
}

// Wipes what the open made in staging and removes what that leaves empty; tells the user what
// else is there. False while a file the open made could not be wiped (or the directory looked
// into): the record stays for the next start.
// waited: the record waited for its drive, told: its end is told too.
bool WipeMadeFiles(State& st, Ui& ui, FolderUi& fui, const std::string& staging,
                   const std::map<Identity, timespec>& made, bool waited) {
    const std::size_t slash = staging.rfind('/');
    try {
        FolderTree tree = ScanFolderTree(st, ui, staging.substr(0, slash + 1), staging.substr(slash + 1),
                                         ScanMode::Deleting);
        if (tree.dirs.empty()) {
            SysRmdir(staging.c_str());  // empty: nothing of anyone's is lost
            if (waited) FolderMessage(st, fui, OpeningWipedMessage(staging));
            return true;
        }
        const std::vector<std::string> others = KeepOnlyMade(tree, made);
        const TreeWipeOutcome outcome = WipeOpenedFiles(st, ui, fui, tree);
        if (!outcome.unwiped.empty()) return false;
        if (!outcome.leftIn.empty())
            FolderMessage(st, fui, OpeningRemnantMessage(outcome.leftIn, others));
        else if (waited)
            FolderMessage(st, fui, OpeningWipedMessage(staging));
        return true;
    } catch (const RuntimeError&) {
        ui.SetBusy(false);
        return false;
    }
}

}  // namespace

std::string OpeningRemnantMessage(const std::string& staging, const std::vector<std::string>& left) {
    return "\nTHE LAST OPENING OF A FOLDER WAS INTERRUPTED:\nWHAT IT HAD WRITTEN IS WIPED.\n\n"
           "FILES IT DID NOT WRITE ARE LEFT IN " +
           NameInText(staging) + ":\n\n" + NamedUpToTen(left) +
           "\nCOPY THEM ELSEWHERE, THEN DELETE THAT FOLDER.";
}

namespace {

constexpr const char* GiveUpLine = "WILL THAT DRIVE NEVER BE BACK ? THEN GIVE THIS WIPE UP:\n";

std::string OpeningAwayText(const std::string& staging) {
    return "\nTHE LAST OPENING OF A FOLDER WAS INTERRUPTED:\nWHAT IT HAD WRITTEN IN " + NameInText(staging) +
           " IS NOT WIPED YET:\nTHE DRIVE IT IS ON IS NOT THERE NOW\n"
           "(NOT MOUNTED, OR ANOTHER DRIVE IS IN ITS PLACE).";
}

}  // namespace

std::string OpeningDriveAwayMessage(const std::string& staging) {
    return OpeningAwayText(staging) + "\n\nDorvane WILL TRY AGAIN AT ITS NEXT START.";
}

std::string WaitingOpeningQuestion(const std::string& staging) {
    return OpeningAwayText(staging) + "\nIT IS WIPED WHEN THAT DRIVE IS BACK.\n\n" + GiveUpLine +
           "WHAT IS LEFT IN " + NameInText(staging) + " WILL STAY THERE, UNWIPED.\n\nGIVE IT UP ?";
}

std::string OpeningWipedMessage(const std::string& staging) {
    return "\nTHE LAST OPENING OF A FOLDER WAS INTERRUPTED:\nWHAT IT HAD WRITTEN IN " + NameInText(staging) +
           " IS NOW WIPED.";
}

void RecordPendingOpening(const State& st, const std::string& staging) {
    ReplaceFileAtomically(RecordPath(st), staging + '\n' + DriveLineOf(staging));
}

void RecordOpening(const State& st, const std::string& staging) {
    struct stat info {};
    if (SysLstat(staging.c_str(), &info) != 0) ThrowErrno(errno, "lstat " + staging);
    std::ostringstream text;
    text << staging << '\n'
         << static_cast<unsigned long long>(info.st_dev) << '\n'
         << static_cast<unsigned long long>(info.st_ino) << '\n'
         << DriveLineOf(staging);
    ReplaceFileAtomically(RecordPath(st), text.str());
}

void ForgetOpening(const State& st) {
    try {
        const std::string record = RecordPath(st);
        if (PathExists(record)) UnlinkFile(record);
        FsyncDirectory(PathsOf(st).WinDir);
    } catch (const RuntimeError&) {
    }
}

namespace {

void TellOpeningWaits(State& st, FolderUi& fui, const std::string& staging, const std::string& path,
                      RecordMoment when) {
    if (when == RecordMoment::AtStart)
        FolderMessage(st, fui, OpeningDriveAwayMessage(staging));
    else
        AskToGiveUpWaiting(st, fui, path, WaitingOpeningQuestion(staging));
}

// The record's drive is not there. At the start it stays, told, and noted as told (its wipe is then
// told once done). At a command it waits under a name of its own, told, and its own name is free for
// the open; false while it stays.
bool LetOpeningWait(State& st, FolderUi& fui, const std::string& staging, RecordMoment when) {
    const std::string record = RecordPath(st);
    if (when == RecordMoment::AtCommand) {
        try {
            TellOpeningWaits(st, fui, staging, LetRecordWait(record), when);
            return true;
        } catch (const RuntimeError&) {
        }
    }
    FolderMessage(st, fui, OpeningDriveAwayMessage(staging));
    try {
        FileHandle file = FileHandle::Open(record, FileHandle::Mode::Append);
        file.Append(WaitedLine);
        file.SyncData();
    } catch (const RuntimeError&) {
        // Unnoted, its wipe is done without a word, as an open's always was.
    }
    return false;
}

// The record under its own name followed; false while it stays there. One whose drive is not there
// waits under a name of its own, told, leaving its own name free.
bool SweepOwnRecord(State& st, Ui& ui, FolderUi& fui, RecordMoment when, bool waited) {
    const std::string record = RecordPath(st);
    if (!PathExists(record)) return true;
    const std::optional<std::string> text = ReadTrustedRecord(st, record, RecordReadLimit, StagingPointedTo);
    if (!text) return true;
    std::optional<OpeningRecordRead> read = ParseOpeningRecord(*text);
    if (!read) {
        ForgetOpening(st);
        return true;
    }
    const std::string& staging = read->staging;
    if (!NamesOwnStaging(st, *read)) {
        SetRecordAside(st, record, NamesForeignPath, StagingPointedTo(*text));
        return true;
    }
    if (!FindOpeningDrive(*read)) return LetOpeningWait(st, fui, staging, when);
    struct stat info {};
    if (!read->identified) {
        // Made (perhaps) but not yet filled: rmdir refuses anything that is not an empty directory.
        if (SysLstat(staging.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) SysRmdir(staging.c_str());
        ForgetOpening(st);
        return true;
    }
    if (SysLstat(staging.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_dev == read->device &&
        info.st_ino == read->inode) {
        try {
            // Noted just before it would have taken the folder's name: the note goes with it.
            ForgetNotesOfFolder(st, staging);
        } catch (const RuntimeError&) {
            return false;  // the next start tries again
        }
        if (!WipeMadeFiles(st, ui, fui, staging, read->made, waited || read->waited)) return false;
    }
    ForgetOpening(st);
    return !PathExists(record);
}

// A record waiting for its drive: followed under its own name once that drive is there and that
// name is free, else told again.
void FollowWaitingOpening(State& st, Ui& ui, FolderUi& fui, const std::string& path, RecordMoment when) {
    std::optional<std::string> text;
    try {
        text = ReadTrustedRecord(st, path, RecordReadLimit, StagingPointedTo);
    } catch (const RuntimeError&) {
        return;  // it waits on, for a start that can read it
    }
    if (!text) return;
    std::optional<OpeningRecordRead> read = ParseOpeningRecord(*text);
    if (read && !NamesOwnStaging(st, *read)) {
        SetRecordAside(st, path, NamesForeignPath, StagingPointedTo(*text));
        return;
    }
    if (read && !FindOpeningDrive(*read)) {
        TellOpeningWaits(st, fui, read->staging, path, when);
        return;
    }
    // Its turn comes once the record under that name is done.
    if (PathExists(RecordPath(st))) return;
    try {
        ReturnWaitingRecord(path, RecordPath(st));
    } catch (const RuntimeError&) {
        return;
    }
    SweepOwnRecord(st, ui, fui, when, true);
}

}  // namespace

bool SweepInterruptedOpening(State& st, Ui& ui, FolderUi& fui, RecordMoment when) {
    // Listed first: a record that starts to wait now is told once.
    const std::vector<std::string> waiting = WaitingRecordsOf(RecordPath(st));
    SweepOwnRecord(st, ui, fui, when, false);
    for (const std::string& path : waiting) FollowWaitingOpening(st, ui, fui, path, when);
    return !PathExists(RecordPath(st));
}

bool SweepInterruptedOpening(State& st, Ui& ui) {
    StartupFolderUi fui(st, ui);
    return SweepInterruptedOpening(st, ui, fui, RecordMoment::AtStart);
}

OpeningFiles::OpeningFiles(const State& st, std::string staging)
    : record_(FileHandle::Open(RecordPath(st), FileHandle::Mode::ReadWrite)), staging_(std::move(staging)) {}

FileHandle OpeningFiles::Create(const std::string& target) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Once batches are large, the next one is made while the rest of this one is handed out, so
    // that the other threads go on naming files while the maker waits for the record's flush.
    for (;;) {
        const std::size_t ahead = batch_ >= 64 ? batch_ / 2 : 0;
        if (!unnamedWork_ || unnamed_.size() > ahead) break;
        if (!making_) {
            MakeBatch(lock);
            continue;
        }
        if (!unnamed_.empty()) break;
        made_.wait(lock);
    }
    if (unnamed_.empty()) {
        FileHandle file = FileHandle::Open(target, FileHandle::Mode::CreateExclusive);
        try {
            Record({&file});
        } catch (const RuntimeError&) {
            SysUnlink(target.c_str());  // still empty: it held nothing yet
            throw;
        }
        return file;
    }
    FileHandle file = std::move(unnamed_.back());
    unnamed_.pop_back();
    // Recorded already: the naming, the costly part, needs no turn of its own.
    lock.unlock();
    file.LinkAs(target);
    return file;
}

// Makes and records the next batch with the lock let go; the files join the ones handed out only
// once recorded.
void OpeningFiles::MakeBatch(std::unique_lock<std::mutex>& lock) {
    making_ = true;
    const std::size_t count = batch_;
    lock.unlock();
    std::vector<FileHandle> made;
    bool noUnnamed = false;
    try {
        for (std::size_t k = 0; k < count; ++k) {
            std::optional<FileHandle> file = FileHandle::OpenUnnamed(staging_);
            if (!file) {
                noUnnamed = true;
                break;
            }
            made.push_back(std::move(*file));
        }
        std::vector<const FileHandle*> files;
        for (const FileHandle& file : made) files.push_back(&file);
        // Unrecorded, none of them may ever get a name: closed, they vanish.
        if (!files.empty()) Record(files);
    } catch (...) {
        lock.lock();
        making_ = false;
        made_.notify_all();
        throw;
    }
    lock.lock();
    making_ = false;
    if (noUnnamed) unnamedWork_ = false;
    for (FileHandle& file : made) unnamed_.push_back(std::move(file));
    made_.notify_all();
    if (made.empty()) return;
    // A folder of many files takes them in larger batches: the syncs stay few.
    batch_ = std::min<std::size_t>(batch_ * 2, 512);
    KillPoint("open.files-recorded");
}

void OpeningFiles::Record(const std::vector<const FileHandle*>& files) {
    std::string lines;
    for (const FileHandle* file : files) {
        struct statx info {};
        if (SysStatx(file->Fd(), "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &info) != 0)
            ThrowErrno(errno, "statx");
        const Identity identity{makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino};
        lines += MadeFileLine(identity, BirthOf(info));
    }
    // One write and one flush for the whole batch, before any of its files holds a byte.
    record_.Append(lines);
    record_.SyncData();
}

}  // namespace dorvane
