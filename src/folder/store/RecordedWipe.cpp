#include "folder/store/RecordedWipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Messages.h"
#include "core/RecordsAside.h"
#include "core/StateParts.h"
#include "core/VisibleName.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/FolderScan.h"
#include "folder/store/OpenedFolder.h"
#include "folder/store/WaitingRecords.h"
#include "folder/store/WipeRecord.h"
#include "platform/DriveIdentity.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SecureRandom.h"
#include "platform/SystemCalls.h"

namespace dorvane {

const char* const WipePendingMessage =
    "\n\nSORRY, I CANNOT TAKE A FOLDER NOW:\nTHE WIPING OF THE LAST CLOSED FOLDER IS NOT FINISHED !";
const char* const WipeNotStartedMessage =
    "\nWARNING:  THE FOLDER IS STORED, BUT ITS PLAIN COPY COULD NOT BE WIPED:\nIT IS STILL OPEN ON DISK "
    "DRIVE.";

namespace {

// Every entry below folder that is not a directory, without following links or crossing mounts.
void EntriesBelow(const std::string& folder, dev_t device, std::vector<std::string>& found) {
    const std::vector<DirEntry> entries = ListDirectoryOrNothing(folder);
    for (const DirEntry& entry : entries) {
        const std::string path = folder + "/" + entry.name;
        struct stat info {};
        if (SysLstat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode) && info.st_dev == device)
            EntriesBelow(path, device, found);
        else
            found.push_back(path);
    }
}

// A record that cannot be removed now is one the next start finds nothing left of and drops.
void ForgetQuietly(const State& st) {
    try {
        ForgetWipeRecord(st);
    } catch (const RuntimeError&) {
    }
}

bool IsRecordedFolder(const std::string& path, const WipeRecord& record) {
    struct stat info {};
    return SysLstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_dev == record.device &&
           info.st_ino == record.inode;
}

bool IsZero(const timespec& t) {
    return t.tv_sec == 0 && t.tv_nsec == 0;
}

bool SameBirth(const struct statx& info, const timespec& birth) {
    return (info.stx_mask & STATX_BTIME) != 0 && info.stx_btime.tv_sec == birth.tv_sec &&
           info.stx_btime.tv_nsec == birth.tv_nsec;
}

// The recorded folder's tree at path. Here: its device, inode and birth time are the record's (in
// an older record, which holds no birth time, our work name with its device and inode, or the
// folder's own path as the open's note of the closed folder knows it). Elsewhere: nothing there,
// or (for the folder's own path, whose name anyone may take) a directory that is surely not it.
// Unknown: something there that cannot be looked at, or a work name of ours holding something
// else. Unproved: under the folder's own path, a directory with the record's numbers that nothing
// proves the recorded one (a copy, or a record written by hand).
enum class Place { Here, Elsewhere, Unknown, Unproved };
Place PlaceOf(const State& st, const std::string& path, const WipeRecord& record, bool workName) {
    struct statx info {};
    if (SysStatx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &info) !=
        0)
        return errno == ENOENT ? Place::Elsewhere : Place::Unknown;
    const std::uint64_t device = makedev(info.stx_dev_major, info.stx_dev_minor);
    const Place other = workName || device != record.device ? Place::Unknown : Place::Elsewhere;
    if (!S_ISDIR(info.stx_mode) || device != record.device || info.stx_ino != record.inode) return other;
    if (!IsZero(record.birth)) return SameBirth(info, record.birth) ? Place::Here : other;
    if (workName || (!record.deleting && IsFolderOpenedFrom(st, record.base, path))) return Place::Here;
    return Place::Unproved;
}

// Whether the drive the record was made on is the one at its place now: the same file system (its
// own id or UUID) and the same drive directory (inode and birth time). Its device number may have
// changed since (a reboot, a remount): the record's numbers then follow it. A record that cannot
// tell its drive from another (older versions wrote none of this) holds only on the same device.
bool FindRecordedDrive(WipeRecord& record) {
    const std::string drive = record.root.substr(0, record.root.rfind('/') + 1);
    const std::optional<DriveIdentity> now = DriveIdentityOf(drive);
    if (!now || (record.drive && !IsRecordedDrive(*record.drive, *now))) return false;
    if (now->device == record.device) return true;
    if (!record.drive || !TellsDriveApart(*record.drive)) return false;
    for (WipeRecordFile& file : record.files)
        if (file.device == record.device) file.device = now->device;
    record.device = now->device;
    return true;
}

std::string MarkerPath(const State& st) {
    return PathsOf(st).WinDir + "/Dorvane.tmp";
}

// The closing marker names the record's data file: that close never came to its wipe. A marker
// that is not the program's own is set aside and says nothing. Throws RuntimeError when it cannot
// be read.
bool MarkerNamesBase(State& st, const std::string& base) {
    const std::optional<std::string> text = ReadTrustedRecord(st, MarkerPath(st), base.size() + 1);
    return text && *text == base;
}

// A finished wipe whose record could not be removed is marked as told, in a line after the record's
// end that its reader passes over, so that the next start drops the record without the box again.
constexpr std::string_view ToldLine = "told\n";

void MarkTold(const State& st) {
    try {
        FileHandle record = FileHandle::Open(WipeRecordPath(st), FileHandle::Mode::Append);
        record.Append(ToldLine);
        record.SyncData();
    } catch (const RuntimeError&) {
        // Unmarked, the box comes once more at the next start.
    }
}

bool WasTold(const State& st) {
    try {
        const FileHandle record = FileHandle::Open(WipeRecordPath(st), FileHandle::Mode::Read);
        const std::int64_t size = record.Size();
        const auto length = static_cast<std::int64_t>(ToldLine.size());
        return size > length && record.ReadAt(size - length, ToldLine.size()) == ToldLine;
    } catch (const RuntimeError&) {
        return false;
    }
}

// Below the work name, the recorded directories take their own names again (the wipe gives them
// random ones, each in its own parent) and the stored files are found wherever the wipe's renaming
// left them, by device, inode and birth time. A file with a stored file's numbers but another birth
// is no stored file: it is given an identity no file has, so that the wipe leaves it.
class WorkTreeReader {
  public:
    WorkTreeReader(const WipeRecord& record, FolderTree& tree)
        : record_(record), tree_(tree), seen_(tree.files.size()) {
        for (std::size_t d = 0; d < record.dirs.size(); ++d) dirByInode_.emplace(record.dirs[d].inode, d);
        for (std::size_t f = 0; f < record.files.size(); ++f)
            fileByIdentity_.emplace(std::make_pair(record.files[f].device, record.files[f].inode), f);
    }

    // Answers what was seen of each stored file found: the wipe's first look at it.
    std::vector<SeenFile> Read() {
        Walk(record_.work, "");
        return std::move(seen_);
    }
    // Whether every entry below the work name could be looked at: otherwise a stored file not
    // found is not proved gone, nor one found with another birth proved another file.
    bool Complete() const { return complete_; }

  private:
    void Walk(const std::string& path, const std::string& relative) {
        std::vector<DirEntry> entries;
        try {
            entries = ListDirectory(path);
        } catch (const RuntimeError&) {
            complete_ = false;
        }
        // Each entry is looked at by its name in the open directory, not by its whole path.
        const int folder = SysOpenPath(path.c_str(), O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct Closer {
            int fd;
            ~Closer() {
                if (fd >= 0) SysClose(fd);
            }
        } closer{folder};
        for (const DirEntry& entry : entries) {
            std::string child = path + "/" + entry.name;
            std::string childRelative = relative.empty() ? entry.name : relative + "/" + entry.name;
            struct stat info {};
            const int looked = folder >= 0
                                   ? SysFstatAt(folder, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW)
                                   : SysLstat(child.c_str(), &info);
            if (looked != 0) {
                if (errno != ENOENT) complete_ = false;
                continue;
            }
            if (S_ISREG(info.st_mode)) {
                const auto at = fileByIdentity_.find({info.st_dev, info.st_ino});
                if (at == fileByIdentity_.end()) continue;
                if (!BornAsRecorded(folder, entry.name, child, record_.files[at->second].birth)) {
                    tree_.files[at->second].inode = 0;
                    continue;
                }
                tree_.files[at->second].path = child;
                seen_[at->second] = SeenOf(info);
                continue;
            }
            if (!S_ISDIR(info.st_mode) || info.st_dev != record_.device) continue;
            const auto dir = dirByInode_.find(info.st_ino);
            if (dir != dirByInode_.end() &&
                BornAsRecorded(folder, entry.name, child, record_.dirs[dir->second].birth)) {
                const std::string& own = record_.dirs[dir->second].relative;
                const std::size_t slash = own.rfind('/');
                const std::string ownParent =
                    slash == std::string::npos ? std::string() : own.substr(0, slash);
                if (own != childRelative && ownParent == relative) {
                    const std::string ownPath = path + "/" + own.substr(slash + 1);
                    try {
                        RenameDirectoryNoReplace(child, ownPath);
                        child = ownPath;
                        childRelative = own;
                    } catch (const RuntimeError&) {
                    }
                }
            }
            Walk(child, childRelative);
        }
    }

    // Whether the entry name in folder (at path) was born when the record says; an older record
    // holds no birth time.
    bool BornAsRecorded(int folder, const std::string& name, const std::string& path, const timespec& birth) {
        if (IsZero(birth)) return true;
        struct statx info {};
        const int looked = folder >= 0
                               ? SysStatx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info)
                               : SysStatx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info);
        if (looked != 0 && errno != ENOENT) complete_ = false;
        return looked == 0 && SameBirth(info, birth);
    }

    const WipeRecord& record_;
    FolderTree& tree_;
    std::map<std::uint64_t, std::size_t> dirByInode_;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> fileByIdentity_;
    std::vector<SeenFile> seen_;
    bool complete_ = true;
};

// Wipes what the record holds under the work name. The record goes once no stored file is left
// and what was not stored has gone aside under a name of its own.
// seen: what a look just before the move saw of each stored file; empty: the tree is walked.
TreeWipeOutcome WipeRecorded(State& st, Ui& ui, FolderUi& fui, const WipeRecord& record, WipeJournal& journal,
                             std::vector<SeenFile> seen = {}) {
    FolderTree tree = TreeUnderWorkName(record);
    if (seen.empty()) {
        WorkTreeReader reader(record, tree);
        seen = reader.Read();
        // Nothing is wiped, and nothing set aside, on a partial view: the next start looks again.
        if (!reader.Complete()) return {{record.work}, {}};
    }
    TreeWipeOutcome outcome =
        WipeStoredTree(st, ui, fui, tree, record.standard, journal, record.root, std::move(seen));
    if (outcome.unwiped.empty() && outcome.leftIn != record.work) {
        try {
            ForgetWipeRecord(st);
        } catch (const RuntimeError&) {
            // Kept: the next start finds nothing of it left to wipe and drops it, quietly, as the
            // end of this wipe is told now.
            MarkTold(st);
        }
    }
    KillPoint("wipe.settled");
    return outcome;
}

std::vector<std::string> LeftBelow(const std::string& folder) {
    std::vector<std::string> left;
    struct stat info {};
    if (!folder.empty() && SysLstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        EntriesBelow(folder, info.st_dev, left);
    return left;
}

void ShowFinished(State& st, FolderUi& fui, const WipeRecord& record, const TreeWipeOutcome& outcome) {
    FolderMessage(st, fui,
                  FinishedWipeMessage(record.root, outcome.unwiped, outcome.leftIn, NotStoredLeft(outcome)));
}

}  // namespace

std::string FinishedDeletionMessage(const std::string& folder, const std::string& left) {
    if (left.empty())
        return "\nTHE LAST DELETION OF A FOLDER HAS NOW BEEN FINISHED:\nTHE FOLDER " + NameInText(folder) +
               " IS WIPED.";
    return "\nTHE LAST DELETION OF A FOLDER COULD NOT BE FINISHED:\n" + NameInText(left) +
           " IS STILL ON DISK DRIVE.\n\nDorvane WILL TRY AGAIN AT ITS NEXT START.";
}

namespace {

// What waits on a drive that is not there, said alike at the start and at a command.
std::string DriveAwayText(const std::string& folder, bool deleting) {
    const std::string away = " IS NOT THERE NOW\n(NOT MOUNTED, OR ANOTHER DRIVE IS IN ITS PLACE)";
    if (deleting)
        return "\nTHE LAST DELETION OF A FOLDER COULD NOT BE FINISHED:\nTHE DRIVE OF THE FOLDER " +
               NameInText(folder) + away + ".";
    return "\nTHE LAST CLOSING PROCEDURE COULD NOT BE FINISHED:\nTHE FOLDER " + NameInText(folder) +
           " IS CLOSED INTO ITS PRIVATE FOLDER FILE,\nBUT THE DRIVE IT WAS ON" + away +
           ":\nITS PLAIN COPY ON THAT DRIVE IS NOT WIPED YET.";
}

}  // namespace

std::string DriveAwayMessage(const std::string& folder, bool deleting) {
    return DriveAwayText(folder, deleting) + "\n\nDorvane WILL TRY AGAIN AT ITS NEXT START.";
}

std::string WaitingWipeQuestion(const std::string& folder, const std::string& work, bool deleting) {
    return DriveAwayText(folder, deleting) + "\nIT IS WIPED WHEN THAT DRIVE IS BACK.\n\n" +
           "WILL THAT DRIVE NEVER BE BACK ? THEN GIVE THIS WIPE UP:\nWHAT IS LEFT IN " + NameInText(folder) +
           "\nOR IN " + NameInText(work) + " WILL STAY THERE, UNWIPED.\n\nGIVE IT UP ?";
}

std::string NotClosedIntoItsFileMessage(const std::string& folder, const std::string& leftIn) {
    return "\nTHE LAST CLOSING PROCEDURE COULD NOT BE FINISHED:\nTHE PRIVATE FOLDER FILE THE FOLDER " +
           NameInText(folder) + " WAS CLOSED INTO\nIS NOT THERE NOW, OR ANOTHER FILE IS IN ITS PLACE,\n" +
           "SO ITS PLAIN COPY IS NOT WIPED:\nIT IS LEFT IN " + NameInText(leftIn) + ".";
}

std::string OtherFolderAtItsPathMessage(const std::string& folder) {
    return "\nTHE LAST CLOSING PROCEDURE HAS NOW BEEN ENDED:\nTHE FOLDER " + NameInText(folder) +
           " IS CLOSED INTO ITS PRIVATE FOLDER FILE,\n" +
           "BUT ITS PLAIN COPY IS NOT WHERE IT WAS LEFT, SO NOTHING HAS BEEN WIPED:\nTHE FOLDER NOW AT " +
           NameInText(folder) + " IS ANOTHER ONE, LEFT AS IT IS.";
}

std::string UnprovedDeletionMessage(const std::string& folder) {
    return "\nTHE LAST DELETION OF A FOLDER WAS NOT FINISHED:\nTHE FOLDER " + NameInText(folder) +
           " IS STILL ON DISK DRIVE.";
}

std::string UnreadableWipeRecordMessage(const std::string& path) {
    return "\nTHE LAST CLOSING PROCEDURE COULD NOT BE FINISHED:\nITS RECORD " + NameInText(path) +
           " CANNOT BE READ NOW.\n\nDorvane WILL TRY AGAIN AT ITS NEXT START.";
}

std::vector<std::string> NotStoredLeft(const TreeWipeOutcome& outcome) {
    std::vector<std::string> others;
    for (const std::string& path : LeftBelow(outcome.leftIn))
        if (std::find(outcome.unwiped.begin(), outcome.unwiped.end(), path) == outcome.unwiped.end())
            others.push_back(path);
    return others;
}

std::string FinishedWipeMessage(const std::string& folder, const std::vector<std::string>& unwiped,
                                const std::string& leftIn, const std::vector<std::string>& left) {
    std::string text;
    if (unwiped.empty()) {
        text = "\nTHE LAST CLOSING PROCEDURE HAS NOW BEEN FINISHED:\nTHE FOLDER " + NameInText(folder) +
               " IS CLOSED INTO ITS PRIVATE FOLDER FILE,\nAND ITS PLAIN COPY IS WIPED.";
    } else {
        text = "\nTHE LAST CLOSING PROCEDURE COULD NOT BE FINISHED:\nTHE FOLDER " + NameInText(folder) +
               " IS CLOSED INTO ITS PRIVATE FOLDER FILE,\nBUT THESE PLAIN FILES COULD NOT BE WIPED:\n\n" +
               NamedUpToTen(unwiped) + "\nDorvane WILL TRY AGAIN AT ITS NEXT START.";
    }
    if (!left.empty())
        text += "\n\nFILES CHANGED WHILE CLOSING ARE NOT STORED !\nTHEY ARE LEFT IN " + NameInText(leftIn) +
                ":\n\n" + NamedUpToTen(left) + "\nCOPY THEM ELSEWHERE, THEN DELETE THAT FOLDER.";
    return text;
}

namespace {

// Written, or gone: a record in place but perhaps not durable would be followed by a later start,
// which would wipe the tree with the edits made meanwhile. Nothing was touched yet.
void WriteOrForget(State& st, const WipeRecord& record) {
    try {
        WriteWipeRecord(st, record);
    } catch (const RuntimeError&) {
        ForgetQuietly(st);
        throw;
    }
}

std::string NewWorkName(const std::string& drive) {
    return drive + ".dorvane-" + SecureRandomText("abcdefghijklmnopqrstuvwxyz0123456789", 12) + ".wipe";
}

// The recorded deletion's tree under its work name is wiped and removed; the record goes with it.
void DeleteRecorded(State& st, Ui& ui, FolderUi& fui, const std::string& work) {
    DeleteFolders(st, ui, fui, work);
    KillPoint("delete.wiped");
    if (!PathExists(work)) ForgetWipeRecord(st);
}

}  // namespace

void WipeDeletedFolder(State& st, Ui& ui, FolderUi& fui, const std::string& folder) {
    const std::size_t slash = folder.rfind('/');
    FolderTree top;
    top.drive = folder.substr(0, slash + 1);
    top.name = folder.substr(slash + 1);
    // A tree that cannot be gathered is refused before anything is recorded or moved.
    if (ScanFolderTree(st, ui, top.drive, top.name, ScanMode::Deleting).dirs.empty()) return;
    top.dirs.push_back(folder);
    const std::string work = NewWorkName(top.drive);
    WipeRecord record = MakeWipeRecord(top, "", SettingsOf(st).ErasingStandard, work);
    record.deleting = true;
    WriteOrForget(st, record);
    KillPoint("delete.recorded");
    try {
        RenameDirectoryNoReplace(folder, work);
    } catch (const RuntimeError&) {
        ForgetQuietly(st);
        throw;
    }
    try {
        FsyncDirectory(top.drive);
    } catch (const RuntimeError&) {
        // Moved all the same: the record names where it is now.
    }
    KillPoint("delete.moved");
    try {
        DeleteRecorded(st, ui, fui, work);
        // Deleting without wiping says nothing of its own of what would not go.
        if (record.standard == 0 && PathExists(work))
            FolderMessage(st, fui, FinishedDeletionMessage(folder, work));
    } catch (const RuntimeError&) {
        // What could not go stays under the record, for the next start.
        ui.SetBusy(false);
        FolderMessage(st, fui, FinishedDeletionMessage(folder, work));
    }
}

namespace {

// The folder under its own name has the record's numbers but nothing proves it the recorded one:
// it is left whole, the record goes, and the user is told that the folder is still there.
RecordedWipeEnd LeftWhole(State& st, FolderUi& fui, const WipeRecord& record) {
    ForgetQuietly(st);
    FolderMessage(st, fui, record.deleting ? UnprovedDeletionMessage(record.root) : WipeNotStartedMessage);
    return RecordedWipeEnd::Finished;
}

// A recorded deletion found at start: finished where the record points, and told.
RecordedWipeEnd FinishDeletion(State& st, Ui& ui, FolderUi& fui, const WipeRecord& record, Place work) {
    const auto told = [&](const std::string& left) {
        FolderMessage(st, fui, FinishedDeletionMessage(record.root, left));
        return left.empty() ? RecordedWipeEnd::Finished : RecordedWipeEnd::StillPending;
    };
    if (work == Place::Unknown) return told(record.work);
    if (work == Place::Elsewhere) {
        const Place root = PlaceOf(st, record.root, record, false);
        if (root == Place::Unknown) return told(record.root);
        if (root == Place::Unproved) return LeftWhole(st, fui, record);
        if (root == Place::Elsewhere) {
            ForgetQuietly(st);
            return told("");
        }
        try {
            RenameDirectoryNoReplace(record.root, record.work);
            FsyncDirectory(DirectoryOfFile(record.work));
        } catch (const RuntimeError&) {
            return told(record.root);
        }
    }
    try {
        DeleteRecorded(st, ui, fui, record.work);
    } catch (const RuntimeError&) {
    }
    return told(PathExists(WipeRecordPath(st)) ? record.work : "");
}

}  // namespace

TreeWipeOutcome WipeClosedFolder(State& st, Ui& ui, FolderUi& fui, FolderTree tree, const std::string& base,
                                 std::vector<SeenFile> seen) {
    const std::string drive = tree.drive;
    const std::string work = NewWorkName(drive);
    WipeRecord record = MakeWipeRecord(tree, base, SettingsOf(st).ErasingStandard, work);
    // Without it (the file cannot be read back now) the record is followed as older versions' are.
    record.data = ProveDataFile(JoinFolder(SettingsOf(st).PrivateFolderLocation, base + ".dat"));
    // The record holds all the wipe needs: the tree's own list of files goes before the wipe
    // makes its list under the work name, so that at most two such lists are held at once.
    tree = FolderTree();
    WriteOrForget(st, record);
    KillPoint("close.wipe-recorded");
    std::optional<WipeJournal> journal;
    try {
        journal.emplace(st);
        RenameDirectoryNoReplace(record.root, work);
        FsyncDirectory(drive);
    } catch (const std::exception&) {
        // Nothing was touched: the folder is whole where it was, or under the work name, which the
        // record names for the next start.
        if (!IsRecordedFolder(work, record)) ForgetQuietly(st);
        throw;
    }
    KillPoint("close.tree-moved");
    return WipeRecorded(st, ui, fui, record, *journal, std::move(seen));
}

namespace {

// Whether the data file the close wrote is there, and is the one it wrote. A record of an older
// version, or of a close that could not read back its data file, holds no proof: it is followed as
// it always was.
DataFileThere ClosedIntoItsFile(const WipeRecord& record) {
    return record.data ? IsClosedDataFileThere(*record.data, record.base) : DataFileThere::Yes;
}

// The data file of the close is not there, or is another: its plain tree is the only copy, and
// goes back under its own name (its directories under theirs) untouched; the record goes. While
// that cannot be told, nothing is touched and the record stays. Nothing when the data file is the
// one, or the tree is not there to give back.
std::optional<RecordedWipeEnd> GiveBackUnlessClosedInto(State& st, FolderUi& fui, const WipeRecord& record,
                                                        Place work) {
    const bool underWork = work == Place::Here;
    if (!underWork && (work != Place::Elsewhere || PlaceOf(st, record.root, record, false) != Place::Here))
        return std::nullopt;
    const DataFileThere there = ClosedIntoItsFile(record);
    if (there == DataFileThere::Yes) return std::nullopt;
    if (there == DataFileThere::Unknown) {
        TreeWipeOutcome outcome;
        outcome.unwiped.push_back(underWork ? record.work : record.root);
        ShowFinished(st, fui, record, outcome);
        return RecordedWipeEnd::StillPending;
    }
    std::string leftIn = record.root;
    if (underWork) {
        FolderTree tree = TreeUnderWorkName(record);
        WorkTreeReader(record, tree).Read();
        try {
            RenameDirectoryNoReplace(record.work, record.root);
            FsyncDirectory(DirectoryOfFile(record.root));
        } catch (const RuntimeError&) {
            leftIn = record.work;
        }
    }
    ForgetQuietly(st);
    FolderMessage(st, fui, NotClosedIntoItsFileMessage(record.root, leftIn));
    return RecordedWipeEnd::Finished;
}

// At the start the record waiting is told; at a command the user may give it up.
void TellWaiting(State& st, FolderUi& fui, const WipeRecord& record, const std::string& path,
                 RecordMoment when) {
    if (when == RecordMoment::AtStart)
        FolderMessage(st, fui, DriveAwayMessage(record.root, record.deleting));
    else
        AskToGiveUpWaiting(st, fui, path, WaitingWipeQuestion(record.root, record.work, record.deleting));
}

// The record's drive is not there. At the start it stays, told. At a command it waits under a name
// of its own, told, and its own name is free for what the user does meanwhile; pending while it
// cannot be moved.
RecordedWipeEnd LetWait(State& st, FolderUi& fui, const WipeRecord& record, RecordMoment when) {
    if (when == RecordMoment::AtCommand) {
        try {
            const std::string waiting = LetRecordWait(WipeRecordPath(st));
            TellWaiting(st, fui, record, waiting, when);
            return RecordedWipeEnd::NonePending;
        } catch (const RuntimeError&) {
        }
    }
    FolderMessage(st, fui, DriveAwayMessage(record.root, record.deleting));
    return RecordedWipeEnd::StillPending;
}

// The record under its own name, followed.
RecordedWipeEnd FinishOwnRecord(State& st, Ui& ui, FolderUi& fui, RecordMoment when) {
    std::optional<WipeRecord> record;
    try {
        record = ReadWipeRecord(st);
    } catch (const RuntimeError&) {
        FolderMessage(st, fui, UnreadableWipeRecordMessage(WipeRecordPath(st)));
        return RecordedWipeEnd::StillPending;
    }
    if (!record) return RecordedWipeEnd::NonePending;
    try {
        // A record that proves its data file is judged by it: a marker of its base is a later
        // close's, made while this record waited for its drive.
        if (!record->deleting && MarkerNamesBase(st, record->base) && !record->data) {
            ForgetQuietly(st);
            return RecordedWipeEnd::NonePending;
        }
    } catch (const RuntimeError&) {
        // Unread, the marker may say that the data file of the tree is not complete.
        FolderMessage(st, fui, UnreadableWipeRecordMessage(MarkerPath(st)));
        return RecordedWipeEnd::StillPending;
    }
    TreeWipeOutcome outcome;
    // The record stays, and the user is told what is still there, while it cannot be followed.
    const auto waits = [&](const std::string& left) {
        outcome.unwiped.push_back(left);
        ShowFinished(st, fui, *record, outcome);
        return RecordedWipeEnd::StillPending;
    };
    if (!FindRecordedDrive(*record)) return LetWait(st, fui, *record, when);
    const Place work = PlaceOf(st, record->work, *record, true);
    if (record->deleting) return FinishDeletion(st, ui, fui, *record, work);
    if (const std::optional<RecordedWipeEnd> given = GiveBackUnlessClosedInto(st, fui, *record, work))
        return *given;
    if (work == Place::Unknown) return waits(record->work);
    if (work == Place::Elsewhere) {
        const Place root = PlaceOf(st, record->root, *record, false);
        if (root == Place::Unknown) return waits(record->root);
        if (root == Place::Unproved) return LeftWhole(st, fui, *record);
        if (root == Place::Elsewhere) {
            // The wipe was done, or the tree went elsewhere; only its record was left, told or not.
            const bool told = WasTold(st);
            try {
                ForgetWipeRecord(st);
            } catch (const RuntimeError&) {
                MarkTold(st);
            }
            if (told) return RecordedWipeEnd::Finished;
            if (PathExists(record->root))
                FolderMessage(st, fui, OtherFolderAtItsPathMessage(record->root));
            else
                ShowFinished(st, fui, *record, outcome);
            return RecordedWipeEnd::Finished;
        }
        // Recorded, not yet moved: nothing of it was touched.
        try {
            RenameDirectoryNoReplace(record->root, record->work);
            FsyncDirectory(DirectoryOfFile(record->work));
        } catch (const RuntimeError&) {
            return waits(record->root);
        }
    }
    try {
        WipeJournal journal(st);
        outcome = WipeRecorded(st, ui, fui, *record, journal);
    } catch (const RuntimeError&) {
        outcome.unwiped.push_back(record->work);
    }
    ShowFinished(st, fui, *record, outcome);
    return PathExists(WipeRecordPath(st)) ? RecordedWipeEnd::StillPending : RecordedWipeEnd::Finished;
}

// A record waiting for its drive: followed under the record's own name once that drive is there,
// else told again.
RecordedWipeEnd FollowWaiting(State& st, Ui& ui, FolderUi& fui, const std::string& path, RecordMoment when) {
    std::optional<WipeRecord> record;
    try {
        record = ReadWipeRecord(st, path);
    } catch (const RuntimeError&) {
        FolderMessage(st, fui, UnreadableWipeRecordMessage(path));
        return RecordedWipeEnd::NonePending;
    }
    if (!record) return RecordedWipeEnd::NonePending;
    WipeRecord found = *record;
    if (!FindRecordedDrive(found)) {
        TellWaiting(st, fui, *record, path, when);
        return RecordedWipeEnd::NonePending;
    }
    // Its turn comes once the record under that name is done.
    if (PathExists(WipeRecordPath(st))) return RecordedWipeEnd::NonePending;
    try {
        ReturnWaitingRecord(path, WipeRecordPath(st));
    } catch (const RuntimeError&) {
        return RecordedWipeEnd::NonePending;
    }
    return FinishOwnRecord(st, ui, fui, when);
}

}  // namespace

RecordedWipeEnd FinishRecordedWipe(State& st, Ui& ui, FolderUi& fui, RecordMoment when) {
    // Listed first: a record that starts to wait now is told once.
    const std::vector<std::string> waiting = WaitingRecordsOf(WipeRecordPath(st));
    RecordedWipeEnd end = FinishOwnRecord(st, ui, fui, when);
    for (const std::string& path : waiting) {
        const RecordedWipeEnd one = FollowWaiting(st, ui, fui, path, when);
        if (end != RecordedWipeEnd::StillPending && one != RecordedWipeEnd::NonePending) end = one;
    }
    return end;
}

void FinishInterruptedWipe(State& st, Ui& ui) {
    StartupFolderUi fui(st, ui);
    FinishRecordedWipe(st, ui, fui, RecordMoment::AtStart);
}

bool NoWipePending(State& st, Ui& ui, FolderUi& fui) {
    const RecordedWipeEnd end = FinishRecordedWipe(st, ui, fui, RecordMoment::AtCommand);
    TellRecordsSetAside(st, ui);
    if (end != RecordedWipeEnd::StillPending) return true;
    FolderMessage(st, fui, WipePendingMessage);
    return false;
}

}  // namespace dorvane
