#include "folder/store/FolderWipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/DialogRules.h"
#include "core/Files.h"
#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/VisibleName.h"
#include "core/WaitWindow.h"
#include "core/state/DialogExchange.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "fileenc/WipeAndSettle.h"
#include "fileenc/WipeFile.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/FolderScan.h"
#include "folder/store/ParallelDeletion.h"
#include "folder/store/WipeRecord.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

const char* const CannotRemoveFolderMessage =
    "\n\nSORRY:  Dorvane CANNOT CLOSE THE FLODER !\n\nYOU MUST DELETE OPEN FOLDER MANUALLY (e.g. by "
    "Explorer).";

std::string FolderInUseMessage(int tries) {
    return "Dorvane cannot close the folder because a Private Folder file is open.\n\n"
           "Please, CLOSE IMMEDIATELY ALL APPLICATIONS POINTING TO PRIVATE FOLDER.\n\n"
           "Then press <OK> of this message box.  This is try n \xB0 " +
           std::to_string(tries) + " / 10.";
}

std::string GiveUpLines(const std::string& folder, const char* separator) {
    const std::string s = separator;
    return "Dorvane has recorded that you tried 10 times unsuccessfully!" + s +
           "Sorry, YOU MUST DELETE OPEN FOLDER MANUALLY (e.g. by Explorer)." + s +
           "NAME OF FOLDER TO DELETE: --> " + NameInText(folder) + s + "Now Dorvane stops." + s +
           "Notice: this message has been just copied to clipboard.";
}

std::string NamedUpToTen(const std::vector<std::string>& paths) {
    constexpr std::size_t Shown = 10;
    std::string text;
    for (std::size_t i = 0; i < paths.size() && i < Shown; ++i) text += NameInText(paths[i]) + "\n";
    if (paths.size() > Shown) text += "and " + std::to_string(paths.size() - Shown) + " more\n";
    return text;
}

std::string UnwipedFilesMessage(const std::vector<std::string>& paths) {
    return "\n\nWARNING:  THESE FILES ARE STORED IN THE PRIVATE FOLDER FILE,\nBUT THEY COULD NOT BE "
           "WIPED:\n\n" +
           NamedUpToTen(paths) + "\nDorvane WILL WIPE THEM AT ITS NEXT START.";
}

std::string ChangedFilesMessage(const std::string& folder) {
    return "\n\nWARNING:  FILES CHANGED WHILE CLOSING ARE NOT STORED !\n\nTHEY ARE LEFT IN " +
           NameInText(folder) + "\nCOPY THEM ELSEWHERE, THEN DELETE THAT FOLDER.";
}

std::string UnstoredFolderName(const std::string& home, int number) {
    std::string name = home + " (not stored";
    if (number > 1) {
        name += ' ';
        name += std::to_string(number);
    }
    return name + ")";
}

SeenFile SeenOf(const struct stat& info) {
    return {true, info.st_mode, info.st_nlink, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

SeenFile SeenAfterFailure(int error) {
    SeenFile none;
    none.unknown = error != ENOENT && error != ENOTDIR;
    return none;
}

namespace {

// What a close's wipe leaves goes beside the folder under a name that says what it holds, never
// under the folder's own: a later close of that name would store the remnant as the whole folder.
// Answers where it went; "" when no free name would take it (it stays under work).
std::string PutAsideUnstored(const std::string& work, const std::string& home) {
    constexpr int MaxTries = 100;
    for (int n = 1; n <= MaxTries; ++n) {
        const std::string aside = UnstoredFolderName(home, n);
        try {
            RenameDirectoryNoReplace(work, aside);
            FsyncDirectory(home.substr(0, home.rfind('/') + 1));
            return aside;
        } catch (const RuntimeError&) {
            if (PathExists(work) && PathExists(aside)) continue;
            if (!PathExists(work)) return aside;  // moved; only its flush failed
            return {};
        }
    }
    return {};
}

enum class TreeWipeMode {
    // A closed folder under its work name: only the files the data file holds, each still the very
    // file stored (same device, inode, size and modification time), are wiped and deleted;
    // directories are removed only when empty.
    Closing,
    // Deleting a folder: everything below it goes; symlinks and other entries are unlinked.
    Deleting,
};

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// An open file stands in use, or the user lacks a right the removal needs: worth asking again.
bool InUse(int error) {
    return error == EBUSY || error == EPERM || error == EACCES;
}

// Removes path and everything below it on device, never following a symlink and never entering
// a mount point. Answers 0, or the errno of the first failure (one that asks for the user first).
int RemoveTree(const std::string& path, dev_t device) {
    int failure = 0;
    const auto note = [&failure](int error) {
        if (failure == 0 || (InUse(error) && !InUse(failure))) failure = error;
    };
    std::vector<DirEntry> entries;
    try {
        entries = ListDirectory(path);
    } catch (const RuntimeError& e) {
        if (e.Number() == ErrPathNotFound || e.Number() == ErrFileNotFound) return 0;
        note(e.Number() == ErrPermissionDenied || e.Number() == ErrPathFileAccess ? EACCES : EIO);
    }
    for (const DirEntry& entry : entries) {
        const std::string child = path + "/" + entry.name;
        struct stat info {};
        if (SysLstat(child.c_str(), &info) != 0) {
            note(errno);
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            if (info.st_dev != device) {
                note(EBUSY);  // a mount point stays, and with it the folder
                continue;
            }
            if (const int error = RemoveTree(child, device)) note(error);
        } else if (SysUnlink(child.c_str()) != 0) {
            note(errno);
        }
    }
    if (SysRmdir(path.c_str()) != 0 && errno != ENOENT) note(errno);
    return failure;
}

class TreeWiper {
  public:
    TreeWiper(State& st, Ui& ui, FolderUi& fui, FolderTree& tree, TreeWipeMode mode, int standard,
              WipeJournal* journal = nullptr, std::vector<SeenFile> seen = {})
        : st_(st),
          ui_(ui),
          fui_(fui),
          tree_(tree),
          mode_(mode),
          standard_(standard),
          seen_(std::move(seen)),
          journal_(journal) {}

    // Closing: the tree lies under a work name of ours, which it keeps; what was not stored goes
    // back to home (the folder's own path) once every stored file is gone.
    TreeWipeOutcome Run(const std::string& home = {}) {
        if (tree_.dirs.empty()) return outcome_;
        LongWork work(st_);
        if (standard_ == 0 && mode_ == TreeWipeMode::Deleting) {
            RemoveDirectory(tree_.dirs.front());
            ui_.LetEventsRun();
            return outcome_;
        }
        const bool wiping = standard_ > 0;
        if (wiping) {
            // Without the window, where the last wait window stood.
            const WaitCentre lastCentre{DialogOf(st_).WaitCentreX, DialogOf(st_).WaitCentreY};
            ShowWaitWindow(ui_, DialogOf(st_), "Wiping folder. Wait.....", WaitWindowStyle::Strip,
                           fui_.FolderWindowCentre().value_or(lastCentre));
            DialogOf(st_).WaitScaleNum = 0;
            DialogOf(st_).WaitScaleDen = static_cast<long>(tree_.files.size());
        }
        fileState_.assign(tree_.files.size(), Leave);
        const std::size_t batch = WipeBatchSize();
        for (std::size_t first = 0; first < tree_.files.size(); first += batch) {
            const std::size_t end = std::min(tree_.files.size(), first + batch);
            CheckAndWipe(first, end);
            EndDeletingBehind();
            // The last batch is deleted with the rest, once the directories have new names.
            if (wiping && end < tree_.files.size()) DeleteBehind(first, end);
        }
        SortDirectories();
        if (wiping) Steps(60, 76);
        if (wiping) RenameDirectories();
        if (wiping) Steps(76, 84);
        DeleteFiles();
        if (wiping) Steps(84, 92);
        for (std::size_t k = order_.size(); k-- > 0 && !gaveUp_;) RemoveDirectory(newPath_[order_[k]]);
        if (wiping && !gaveUp_) Steps(92, 100);
        KillPoint("wipe.dirs-removed");
        if (mode_ == TreeWipeMode::Closing)
            EndClosing(home);
        else if (!gaveUp_)
            CheckFolderGone();
        if (wiping) ui_.UnloadWaitForm();
        return outcome_;
    }

  private:
    enum FileState { Leave, Wiped, LinkOnly, Unwiped, Deleted };

    // Whether the entry at path is still the file the tree holds (for a close: as it was stored;
    // a file whose overwriting had begun keeps its size only).
    bool StillTheFile(const FolderTreeFile& file, const SeenFile& info, bool contentsToo) const {
        if (!info.seen || !S_ISREG(info.mode) || info.device != tree_.device) return false;
        if (mode_ == TreeWipeMode::Deleting) return true;
        if (info.device != file.device || info.inode != file.inode) return false;
        return !contentsToo ||
               (info.size == file.size && (file.overwriteBegun || SameTime(info.mtime, file.mtime)));
    }

    // The walk's look at file f, taken just before the wipe, or a look now.
    SeenFile FirstLook(std::size_t f) const {
        if (f < seen_.size() && (seen_[f].seen || seen_[f].unknown)) return seen_[f];
        struct stat info {};
        if (SysLstat(tree_.files[f].path.c_str(), &info) != 0) return SeenAfterFailure(errno);
        return SeenOf(info);
    }

    // Every stored file is gone: the directories take their own names again and whatever was not
    // stored goes beside home under a name of its own. Otherwise everything stays under the work
    // name, for the next start.
    void EndClosing(const std::string& home) {
        const std::string& now = newPath_.front();
        if (!PathExists(now)) return;
        outcome_.leftIn = now;
        if (!outcome_.unwiped.empty() || gaveUp_ || home.empty()) return;
        std::vector<std::string> restored = newPath_;
        bool allNamed = true;
        for (const std::size_t d : order_) {
            if (d == 0) continue;
            const std::string& gathered = tree_.dirs[d];
            const std::string parent = gathered.substr(0, gathered.rfind('/'));
            const auto up = index_.find(parent);
            const std::string parentNow = up == index_.end() ? parent : restored[up->second];
            const std::string current = parentNow + "/" + names_[d];
            const std::string own = parentNow + gathered.substr(gathered.rfind('/'));
            restored[d] = current;
            if (current == own || !PathExists(current)) continue;
            try {
                RenameDirectoryNoReplace(current, own);
                restored[d] = own;
            } catch (const RuntimeError&) {
                allNamed = false;
            }
        }
        // A directory under a name of ours stays under the work name, for the next start.
        if (!allNamed) return;
        const std::string aside = PutAsideUnstored(now, home);
        if (!aside.empty()) outcome_.leftIn = aside;
        KillPoint("wipe.put-back");
    }

    // Files [first, end): each still the stored file is overwritten, a pattern at a time over all of
    // them; the others are left, or only unlinked when another name of theirs lies outside the tree.
    void CheckAndWipe(std::size_t first, std::size_t end) {
        std::vector<std::size_t> indexes;  // of the files to overwrite
        std::vector<WipeEntry> entries;
        for (std::size_t f = first; f < end; ++f) {
            const FolderTreeFile& file = tree_.files[f];
            const SeenFile info = FirstLook(f);
            if (info.unknown) {
                // Not known to be changed: owed, and looked at again by the next try.
                fileState_[f] = Unwiped;
            } else if (!StillTheFile(file, info, true)) {
                fileState_[f] = Leave;
            } else if (info.links > 1) {
                fileState_[f] = LinkOnly;
            } else if (standard_ == 0) {
                fileState_[f] = Wiped;
            } else {
                // As seen at its first look: a file changed from then on is no longer the one stored.
                indexes.push_back(f);
                entries.push_back(
                    {file.path, WipeExpectation{info.device, info.inode, info.size, info.mtime}});
                continue;
            }
            FileDone();
        }
        if (entries.empty()) return;
        // The record says first that these files' times are about to become ours; files that
        // cannot be recorded so are not touched at all, and stay for the next start.
        if (journal_ != nullptr) {
            try {
                journal_->OverwriteBegins(indexes);
            } catch (const RuntimeError&) {
                for (const std::size_t f : indexes) {
                    fileState_[f] = Unwiped;
                    FileDone();
                }
                return;
            }
        }
        KillPoint("wipe.overwrite-begun");
        WipeFiles(
            st_, ui_, entries, standard_,
            [&](std::size_t k, WipeOutcome outcome) {
                // Changed by someone else: theirs, left as it is. Not looked at: owed, for the next
                // try. Any other end, a failed write included: what was written stays written and
                // the stored file is deleted all the same.
                fileState_[indexes[k]] = outcome == WipeOutcome::NotTheFile   ? Leave
                                         : outcome == WipeOutcome::LookFailed ? Unwiped
                                                                              : Wiped;
                if (outcome == WipeOutcome::Overwritten) KillPoint("wipe.overwritten");
                FileDone();
            },
            &wipeTools_);
    }

    void FileDone() {
        if (standard_ > 0) {
            ++DialogOf(st_).WaitScaleNum;
            long top = 56;
            ui_.ShowWaitPercentage(WaitPercentageValue(st_, top));
        }
        ui_.LetEventsRun();
    }

    void SortDirectories() {
        order_.resize(tree_.dirs.size());
        for (std::size_t k = 0; k < order_.size(); ++k) order_[k] = k;
        // Bytewise: every directory after all its ancestors.
        std::sort(order_.begin(), order_.end(),
                  [this](std::size_t a, std::size_t b) { return tree_.dirs[a] < tree_.dirs[b]; });
        newPath_ = tree_.dirs;
        names_.resize(tree_.dirs.size());
        for (std::size_t d = 0; d < tree_.dirs.size(); ++d) {
            index_.emplace(tree_.dirs[d], d);
            names_[d] = tree_.dirs[d].substr(tree_.dirs[d].rfind('/') + 1);
        }
    }

    // Deepest first, each directory takes random letters and digits of its name's length in its
    // parent; then the paths below are brought up to date. A refused rename keeps the name.
    // The folder itself keeps its name: a record knows it by that (the wipe record, the opening
    // record), and a kill must not leave it where no record points.
    void RenameDirectories() {
        for (std::size_t k = order_.size(); k-- > 0;) {
            const std::size_t d = order_[k];
            if (d == 0) continue;
            const std::string& old = tree_.dirs[d];
            const std::size_t slash = old.rfind('/');
            const std::string renamed =
                RandomAlnum(st_, static_cast<int>(names_[d].size()), static_cast<int>(d + 1));
            try {
                RenameNoReplace(old, old.substr(0, slash + 1) + renamed);
                names_[d] = renamed;
            } catch (const RuntimeError&) {
            }
            ui_.LetEventsRun();
        }
        for (const std::size_t d : order_) {
            const std::string& old = tree_.dirs[d];
            const std::string parent = old.substr(0, old.rfind('/'));
            const auto up = index_.find(parent);
            newPath_[d] = (up == index_.end() ? parent : newPath_[up->second]) + "/" + names_[d];
        }
        KillPoint("wipe.dirs-renamed");
    }

    std::string NewPathOf(const std::string& path) const {
        const std::size_t slash = path.rfind('/');
        const auto dir = index_.find(path.substr(0, slash));
        return dir == index_.end() ? path : newPath_[dir->second] + path.substr(slash);
    }

    // The deletion threads, started at the first deletion and kept until the wipe is over.
    ParallelBlocks* Deleters() {
        if (!deleters_) {
            try {
                deleters_.emplace(DeletionThreads);
            } catch (const std::exception&) {
                return nullptr;  // no thread: the calling thread deletes
            }
        }
        return &*deleters_;
    }

    // While the next batch is overwritten, the wiped files of [first, end) are deleted on the
    // deletion threads: the overwrite waits on flushes, the deletions on discards, and the waits
    // overlap. These deletions use the directories' old names, which stay until they have ended.
    void DeleteBehind(std::size_t first, std::size_t end) {
        DeletionBehind& behind = behind_;
        behind.files.clear();
        behind.paths.clear();
        for (std::size_t f = first; f < end; ++f) {
            if (fileState_[f] != Wiped && fileState_[f] != LinkOnly) continue;
            behind.files.push_back(f);
            behind.paths.push_back(&tree_.files[f].path);
        }
        if (behind.files.empty()) return;
        ParallelBlocks* deleters = Deleters();
        // Without threads there is nothing to overlap: these files go with the rest.
        if (deleters == nullptr) return;
        try {
            behind.deletion.emplace(
                deleters,
                [this, &behind](std::size_t k, const struct stat& info) {
                    return StillTheFile(tree_.files[behind.files[k]], SeenOf(info), false);
                },
                std::string_view(PathsOf(st_).FillerText));
            behind.deletion->Start(behind.paths, false);
        } catch (const std::exception&) {
            behind.deletion.reset();  // none started: each is deleted with the rest
        }
    }

    // A file deleted behind, or gone, is over; one that is no longer the stored file is left; any
    // other is deleted with the rest, and told there if it will not go.
    void EndDeletingBehind() {
        DeletionBehind& behind = behind_;
        if (!behind.deletion || !behind.deletion->Started()) return;
        std::vector<FileDeletion> ends;
        try {
            ends = behind.deletion->Finish();
        } catch (const std::exception&) {
            ends.clear();  // none known: each is deleted with the rest
        }
        behind.deletion.reset();
        if (ends.size() != behind.files.size()) return;
        for (std::size_t k = 0; k < behind.files.size(); ++k) {
            const std::size_t f = behind.files[k];
            switch (ends[k]) {
                case FileDeletion::Deleted:
                    fileState_[f] = Deleted;
                    KillPoint("wipe.file-deleted");
                    break;
                case FileDeletion::Gone:
                    fileState_[f] = Deleted;
                    break;
                case FileDeletion::NotTheFile:
                    fileState_[f] = Leave;
                    break;
                case FileDeletion::LookFailed:
                case FileDeletion::Failed:
                    break;
            }
        }
        ui_.LetEventsRun();
    }

    void DeleteFiles() {
        // Directories made read-only would keep their entries.
        for (const std::string& dir : newPath_) {
            const int fd = SysOpen(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) continue;
            struct stat info {};
            if (SysFstat(fd, &info) == 0 && info.st_dev == tree_.device &&
                (info.st_mode & S_IRWXU) != S_IRWXU)
                SysFchmod(fd, (info.st_mode & 07777) | S_IRWXU);
            SysClose(fd);
        }
        std::vector<std::size_t> going;
        for (std::size_t f = 0; f < tree_.files.size(); ++f) {
            FolderTreeFile& file = tree_.files[f];
            file.path = NewPathOf(file.path);
            if (fileState_[f] == Unwiped) outcome_.unwiped.push_back(file.path);
            if (fileState_[f] == Wiped || fileState_[f] == LinkOnly) going.push_back(f);
        }
        if (!going.empty()) DeleteStoredFiles(going);
        if (mode_ == TreeWipeMode::Deleting) {
            for (std::string& other : tree_.others) {
                other = NewPathOf(other);
                SysUnlink(other.c_str());  // a symlink goes, its target stays
            }
        }
    }

    // The files are deleted on a few threads at once, each still the stored file when it goes
    // (contents included while it was not overwritten). Nothing was overwritten or renamed: each is
    // unlinked as it is; otherwise it first takes a filler name.
    void DeleteStoredFiles(const std::vector<std::size_t>& files) {
        const bool unlinkOnly = standard_ == 0 && mode_ == TreeWipeMode::Closing;
        std::vector<const std::string*> paths;
        paths.reserve(files.size());
        for (const std::size_t f : files) paths.push_back(&tree_.files[f].path);
        ParallelDeletion deletion(
            Deleters(),
            [&](std::size_t k, const struct stat& info) {
                return StillTheFile(tree_.files[files[k]], SeenOf(info), standard_ == 0);
            },
            unlinkOnly ? std::nullopt : std::optional<std::string_view>(PathsOf(st_).FillerText));
        deletion.Start(paths, true);
        const std::vector<FileDeletion> ends = deletion.Finish([this](std::size_t, FileDeletion end) {
            if (end == FileDeletion::Deleted || end == FileDeletion::Failed) KillPoint("wipe.file-deleted");
            ui_.LetEventsRun();
        });
        for (std::size_t k = 0; k < ends.size(); ++k)
            // A look that failed leaves the file where it was, perhaps overwritten: still owed, like
            // one that would not go.
            if (ends[k] == FileDeletion::Failed || ends[k] == FileDeletion::LookFailed)
                outcome_.unwiped.push_back(*paths[k]);
    }

    // Closing: the directory goes only when empty. Deleting: with everything below it. A removal
    // refused as in use asks the user to close other programs, up to ten times.
    void RemoveDirectory(const std::string& path) {
        for (int tries = 1;; ++tries) {
            ui_.LetEventsRun();
            int error = 0;
            if (mode_ == TreeWipeMode::Deleting)
                error = RemoveTree(path, static_cast<dev_t>(tree_.device));
            else if (SysRmdir(path.c_str()) != 0)
                error = errno;
            if (!InUse(error)) {
                // A stored directory that will not go is owed like a file that will not; one that
                // holds what was not stored goes aside with it.
                if (error != 0 && error != ENOENT && error != ENOTEMPTY && error != EEXIST &&
                    mode_ == TreeWipeMode::Closing)
                    outcome_.unwiped.push_back(path);
                return;
            }
            ui_.SetBusy(false);
            FolderMessage(st_, fui_, FolderInUseMessage(tries));
            if (tries == MaxRemovalTries) {
                fui_.PutOnClipboard("*** Dorvane message ***\r\n\r\n" + GiveUpLines(path, "\r\n"));
                FolderMessage(st_, fui_, GiveUpLines(path, "\n"));
                ui_.SetBusy(true);
                gaveUp_ = true;
                if (mode_ == TreeWipeMode::Closing) outcome_.unwiped.push_back(path);
                return;
            }
            ui_.SetBusy(true);
        }
    }

    void CheckFolderGone() {
        const std::string& gathered = tree_.dirs.front();
        const std::string& now = newPath_.front();
        const std::string left = PathExists(gathered) ? gathered : PathExists(now) ? now : std::string();
        if (left.empty()) return;
        RemoveDirectory(left);
        if (gaveUp_) return;
        ui_.Sleep(500);
        if (!PathExists(left)) return;
        FolderMessage(st_, fui_, CannotRemoveFolderMessage);
    }

    // The wait window's steps from..to by 4, each with its pause.
    void Steps(int from, int to) {
        DialogOf(st_).WaitScaleDen = 100;
        for (int v = from; v <= to; v += 4) {
            DialogOf(st_).WaitScaleNum = v;
            long top = 100;
            ui_.ShowWaitPercentage(WaitPercentageValue(st_, top));
            ui_.LetEventsRun();
            ui_.Sleep(SettlePause(standard_));
        }
    }

    State& st_;
    Ui& ui_;
    FolderUi& fui_;
    FolderTree& tree_;
    TreeWipeMode mode_;
    int standard_;
    std::vector<SeenFile> seen_;
    std::vector<FileState> fileState_;
    std::vector<std::size_t> order_;
    std::vector<std::string> newPath_;
    std::vector<std::string> names_;  // each directory's last component as it now stands
    std::unordered_map<std::string, std::size_t> index_;
    bool gaveUp_ = false;
    WipeJournal* journal_;
    TreeWipeOutcome outcome_;
    // The threads of the whole wipe: the overwrite's flushes and the deletions.
    BatchWipeTools wipeTools_;
    std::optional<ParallelBlocks> deleters_;
    // A batch's deletion under way beside the next batch's overwrite. Last: it ends before
    // anything it reads goes, and before its threads.
    struct DeletionBehind {
        std::vector<std::size_t> files;
        std::vector<const std::string*> paths;
        std::optional<ParallelDeletion> deletion;
    } behind_;
};

}  // namespace

void WipeAndRemoveTree(State& st, Ui& ui, FolderUi& fui, FolderTree& tree) {
    TreeWiper(st, ui, fui, tree, TreeWipeMode::Deleting, SettingsOf(st).ErasingStandard).Run();
}

TreeWipeOutcome WipeStoredTree(State& st, Ui& ui, FolderUi& fui, FolderTree& tree, int standard,
                               WipeJournal& journal, const std::string& home, std::vector<SeenFile> seen) {
    return TreeWiper(st, ui, fui, tree, TreeWipeMode::Closing, standard, &journal, std::move(seen)).Run(home);
}

TreeWipeOutcome WipeOpenedFiles(State& st, Ui& ui, FolderUi& fui, FolderTree& tree) {
    // No journal: a file's identity is all the open recorded, and a later start looks again.
    return TreeWiper(st, ui, fui, tree, TreeWipeMode::Closing, SettingsOf(st).ErasingStandard).Run();
}

void DeleteFolders(State& st, Ui& ui, FolderUi& fui, const std::string& folder) {
    ui.SetBusy(true);
    ui.LetEventsRun();
    try {
        const std::size_t slash = folder.rfind('/');
        FolderTree tree =
            ScanFolderTree(st, ui, folder.substr(0, slash + 1), folder.substr(slash + 1), ScanMode::Deleting);
        if (!tree.dirs.empty())
            WipeAndRemoveTree(st, ui, fui, tree);
        else
            SysRmdir(folder.c_str());  // an empty folder, or none: a failure changes nothing
    } catch (...) {
        // Any error: the pointer is not left busy.
        ui.SetBusy(false);
        throw;
    }
    ui.SetBusy(false);
}

}  // namespace dorvane
