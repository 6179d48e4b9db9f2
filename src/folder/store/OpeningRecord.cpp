#include "folder/store/OpeningRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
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
#include "core/state/Paths.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/FolderScan.h"
#include "folder/store/FolderUi.h"
#include "folder/store/FolderWipe.h"
#include "folder/store/OpenedFolder.h"
#include "folder/store/WipeRecord.h"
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

// The files the open recorded making, with their birth times, from the lines after the
// directory's identity. A line a kill cut short has no end and names nothing.
std::map<Identity, timespec> MadeFiles(std::istringstream& lines) {
    std::map<Identity, timespec> made;
    std::string line;
    std::getline(lines, line);  // the end of the inode's line
    while (std::getline(lines, line) && !lines.eof())
        if (const std::optional<WipeRecordFile> file = ParseWipeRecordFileLine(line)) {
            const timespec birth = file->mtime;  // see MadeFileLine
            made.emplace(Identity{file->device, file->inode}, birth);
        }
    return made;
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
bool WipeMadeFiles(State& st, Ui& ui, const std::string& staging, const std::map<Identity, timespec>& made) {
    StartupFolderUi fui(st, ui);
    const std::size_t slash = staging.rfind('/');
    try {
        FolderTree tree = ScanFolderTree(st, ui, staging.substr(0, slash + 1), staging.substr(slash + 1),
                                         ScanMode::Deleting);
        if (tree.dirs.empty()) {
            SysRmdir(staging.c_str());  // empty: nothing of anyone's is lost
            return true;
        }
        const std::vector<std::string> others = KeepOnlyMade(tree, made);
        const TreeWipeOutcome outcome = WipeOpenedFiles(st, ui, fui, tree);
        if (!outcome.unwiped.empty()) return false;
        if (!outcome.leftIn.empty()) FolderMessage(st, fui, OpeningRemnantMessage(outcome.leftIn, others));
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
           staging + ":\n\n" + NamedUpToTen(left) + "\nCOPY THEM ELSEWHERE, THEN DELETE THAT FOLDER.";
}

void RecordPendingOpening(const State& st, const std::string& staging) {
    ReplaceFileAtomically(RecordPath(st), staging + '\n');
}

void RecordOpening(const State& st, const std::string& staging) {
    struct stat info {};
    if (SysLstat(staging.c_str(), &info) != 0) ThrowErrno(errno, "lstat " + staging);
    std::ostringstream text;
    text << staging << '\n'
         << static_cast<unsigned long long>(info.st_dev) << '\n'
         << static_cast<unsigned long long>(info.st_ino) << '\n';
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

bool SweepInterruptedOpening(State& st, Ui& ui) {
    const std::string record = RecordPath(st);
    if (!PathExists(record)) return true;
    const std::optional<std::string> text = ReadTrustedRecord(st, record, RecordReadLimit);
    if (!text) return true;
    std::istringstream lines(*text);
    std::string staging;
    unsigned long long device = 0, inode = 0;
    struct stat info {};
    if (!std::getline(lines, staging) || staging.empty()) {
        ForgetOpening(st);
        return true;
    }
    if (!IsStagingFolderPath(st, staging)) {
        SetRecordAside(st, record, NamesForeignPath);
        return true;
    }
    if (!(lines >> device >> inode)) {
        // Made (perhaps) but not yet filled: rmdir refuses anything that is not an empty directory.
        if (SysLstat(staging.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) SysRmdir(staging.c_str());
        ForgetOpening(st);
        return true;
    }
    const std::map<Identity, timespec> made = MadeFiles(lines);
    if (SysLstat(staging.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        static_cast<unsigned long long>(info.st_dev) == device &&
        static_cast<unsigned long long>(info.st_ino) == inode) {
        try {
            // Noted just before it would have taken the folder's name: the note goes with it.
            ForgetNotesOfFolder(st, staging);
        } catch (const RuntimeError&) {
            return false;  // the next start tries again
        }
        if (!WipeMadeFiles(st, ui, staging, made)) return false;
    }
    ForgetOpening(st);
    return !PathExists(record);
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
