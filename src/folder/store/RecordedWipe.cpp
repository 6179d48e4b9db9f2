#include "folder/store/RecordedWipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/Messages.h"
#include "core/State.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/WipeRecord.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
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

bool IsRecordedFolder(const std::string& path, const WipeRecord& record) {
    struct stat info {};
    return SysLstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_dev == record.device &&
           info.st_ino == record.inode;
}

// The closing marker names the record's data file: that close never came to its wipe.
bool MarkerNamesBase(const State& st, const std::string& base) {
    const std::string marker = st.Paths.WinDir + "/Dorvane.tmp";
    try {
        if (!IsRegularFile(marker)) return false;
        const FileHandle in = FileHandle::Open(marker, FileHandle::Mode::Read);
        return in.ReadAt(0, base.size() + 1) == base;
    } catch (const RuntimeError&) {
        return false;
    }
}

// Below the work name, the recorded directories take their own names again (the wipe gives them
// random ones, each in its own parent) and the stored files are found wherever the wipe's renaming
// left them, by device and inode.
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

  private:
    void Walk(const std::string& path, const std::string& relative) {
        const std::vector<DirEntry> entries = ListDirectoryOrNothing(path);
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
            if (looked != 0) continue;
            if (S_ISREG(info.st_mode)) {
                const auto at = fileByIdentity_.find({info.st_dev, info.st_ino});
                if (at != fileByIdentity_.end()) {
                    tree_.files[at->second].path = child;
                    seen_[at->second] = SeenOf(info);
                }
                continue;
            }
            if (!S_ISDIR(info.st_mode) || info.st_dev != record_.device) continue;
            const auto dir = dirByInode_.find(info.st_ino);
            if (dir != dirByInode_.end()) {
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

    const WipeRecord& record_;
    FolderTree& tree_;
    std::map<std::uint64_t, std::size_t> dirByInode_;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> fileByIdentity_;
    std::vector<SeenFile> seen_;
};

// Wipes what the record holds under the work name. The record goes once no stored file is left
// and what was not stored is back under the folder's name, or cannot go there because something
// else took that name meanwhile (the work name it keeps is then named to the user).
// seen: what a look just before the move saw of each stored file; empty: the tree is walked.
TreeWipeOutcome WipeRecorded(State& st, Ui& ui, FolderUi& fui, const WipeRecord& record, WipeJournal& journal,
                             std::vector<SeenFile> seen = {}) {
    FolderTree tree = TreeUnderWorkName(record);
    if (seen.empty()) seen = WorkTreeReader(record, tree).Read();
    TreeWipeOutcome outcome =
        WipeStoredTree(st, ui, fui, tree, record.standard, journal, record.root, std::move(seen));
    const bool notBack = outcome.leftIn == record.work && !PathExists(record.root);
    if (outcome.unwiped.empty() && !notBack) {
        try {
            ForgetWipeRecord(st);
        } catch (const RuntimeError&) {
            // Kept: the next start finds nothing of it left to wipe and drops it.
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
        text = "\nTHE LAST CLOSING PROCEDURE HAS NOW BEEN FINISHED:\nTHE FOLDER " + folder +
               " IS CLOSED INTO ITS PRIVATE FOLDER FILE,\nAND ITS PLAIN COPY IS WIPED.";
    } else {
        text = "\nTHE LAST CLOSING PROCEDURE COULD NOT BE FINISHED:\nTHE FOLDER " + folder +
               " IS CLOSED INTO ITS PRIVATE FOLDER FILE,\nBUT THESE PLAIN FILES COULD NOT BE WIPED:\n\n" +
               NamedUpToTen(unwiped) + "\nDorvane WILL TRY AGAIN AT ITS NEXT START.";
    }
    if (!left.empty())
        text += "\n\nFILES CHANGED WHILE CLOSING ARE NOT STORED !\nTHEY ARE LEFT IN " + leftIn + ":\n\n" +
                NamedUpToTen(left) + "\nCOPY THEM ELSEWHERE, THEN DELETE THAT FOLDER.";
    return text;
}

TreeWipeOutcome WipeClosedFolder(State& st, Ui& ui, FolderUi& fui, const FolderTree& tree,
                                 const std::string& base, std::vector<SeenFile> seen) {
    const std::string work =
        tree.drive + ".dorvane-" + SecureRandomText("abcdefghijklmnopqrstuvwxyz0123456789", 12) + ".wipe";
    const WipeRecord record = MakeWipeRecord(tree, base, st.Settings.ErasingStandard, work);
    WriteWipeRecord(st, record);
    KillPoint("close.wipe-recorded");
    std::optional<WipeJournal> journal;
    try {
        journal.emplace(st);
        RenameDirectoryNoReplace(record.root, work);
        FsyncDirectory(tree.drive);
    } catch (const std::exception&) {
        // Nothing was touched: the folder is whole where it was, or under the work name, which the
        // record names for the next start.
        if (!IsRecordedFolder(work, record)) {
            try {
                ForgetWipeRecord(st);
            } catch (const RuntimeError&) {
            }
        }
        throw;
    }
    KillPoint("close.tree-moved");
    return WipeRecorded(st, ui, fui, record, *journal, std::move(seen));
}

RecordedWipeEnd FinishRecordedWipe(State& st, Ui& ui, FolderUi& fui) {
    const std::optional<WipeRecord> record = ReadWipeRecord(st);
    if (!record) return RecordedWipeEnd::NonePending;
    const auto forget = [&] {
        try {
            ForgetWipeRecord(st);
        } catch (const RuntimeError&) {
        }
    };
    if (MarkerNamesBase(st, record->base)) {
        forget();
        return RecordedWipeEnd::NonePending;
    }
    TreeWipeOutcome outcome;
    if (!IsRecordedFolder(record->work, *record)) {
        if (!IsRecordedFolder(record->root, *record)) {
            // The wipe was done; only its record was left.
            forget();
            ShowFinished(st, fui, *record, outcome);
            return RecordedWipeEnd::Finished;
        }
        // Recorded, not yet moved: nothing of it was touched.
        try {
            RenameDirectoryNoReplace(record->root, record->work);
            FsyncDirectory(DirectoryOfFile(record->work));
        } catch (const RuntimeError&) {
            outcome.unwiped.push_back(record->root);
            ShowFinished(st, fui, *record, outcome);
            return RecordedWipeEnd::StillPending;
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

void FinishInterruptedWipe(State& st, Ui& ui) {
    StartupFolderUi fui(st, ui);
    FinishRecordedWipe(st, ui, fui);
}

bool NoWipePending(State& st, Ui& ui, FolderUi& fui) {
    if (!PathExists(WipeRecordPath(st))) return true;
    if (FinishRecordedWipe(st, ui, fui) != RecordedWipeEnd::StillPending) return true;
    FolderMessage(st, fui, WipePendingMessage);
    return false;
}

}  // namespace dorvane
