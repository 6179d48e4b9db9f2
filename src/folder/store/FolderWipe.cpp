#include "folder/store/FolderWipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/DialogRules.h"
#include "core/Files.h"
#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/Text.h"
#include "fileenc/WipeAndSettle.h"
#include "fileenc/WipeFile.h"
#include "folder/store/FolderScan.h"
#include "platform/Attributes.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"

namespace dorvane {

const char* const CannotRemoveFolderMessage =
    "\n\nSORRY:  Dorvane CANNOT CLOSE THE FLODER !\n\nYOU MUST DELETE OPEN FOLDER MANUALLY (e.g. by Explorer).";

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
           "NAME OF FOLDER TO DELETE: --> " + folder + s + "Now Dorvane stops." + s +
           "Notice: this message has been just copied to clipboard.";
}

std::string ChangedFilesMessage(const std::string& folder) {
    return "\n\nWARNING:  FILES CHANGED WHILE CLOSING ARE NOT STORED !\n\nTHEY ARE LEFT IN " + folder +
           "\nCOPY THEM ELSEWHERE, THEN DELETE THAT FOLDER.";
}

namespace {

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
        if (::lstat(child.c_str(), &info) != 0) {
            note(errno);
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            if (info.st_dev != device) {
                note(EBUSY);  // a mount point stays, and with it the folder
                continue;
            }
            if (const int error = RemoveTree(child, device)) note(error);
        } else if (::unlink(child.c_str()) != 0) {
            note(errno);
        }
    }
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT) note(errno);
    return failure;
}

class TreeWiper {
  public:
    TreeWiper(State& st, Ui& ui, FolderUi& fui, FolderTree& tree, TreeWipeMode mode)
        : st_(st), ui_(ui), fui_(fui), tree_(tree), mode_(mode), standard_(st.Settings.ErasingStandard) {}

    void Run() {
        if (tree_.dirs.empty()) return;
        LongWork work(st_);
        if (standard_ == 0 && mode_ == TreeWipeMode::Deleting) {
            RemoveDirectory(tree_.dirs.front());
            ui_.LetEventsRun();
            return;
        }
        const bool wiping = standard_ > 0;
        if (wiping) {
            st_.Dialog.WaitText = "Wiping folder. Wait.....";
            st_.Dialog.WaitStyle = 1;
            if (const auto centre = fui_.FolderWindowCentre()) {
                st_.Dialog.WaitCentreX = centre->X;
                st_.Dialog.WaitCentreY = centre->Y;
            }
            ui_.ShowWaitForm(st_.Dialog);
            ui_.LetEventsRun();
            st_.Dialog.WaitScaleNum = 0;
            st_.Dialog.WaitScaleDen = static_cast<long>(tree_.files.size());
        }
        fileState_.assign(tree_.files.size(), Leave);
        for (std::size_t f = 0; f < tree_.files.size(); ++f) {
            fileState_[f] = CheckAndWipe(tree_.files[f]);
            if (wiping) {
                ++st_.Dialog.WaitScaleNum;
                long top = 56;
                ui_.ShowWaitPercentage(WaitPercentageValue(st_, top));
            }
            ui_.LetEventsRun();
        }
        SortDirectories();
        if (wiping) Steps(60, 76);
        if (wiping) RenameDirectories();
        if (wiping) Steps(76, 84);
        DeleteFiles();
        if (wiping) Steps(84, 92);
        for (std::size_t k = order_.size(); k-- > 0 && !gaveUp_;) RemoveDirectory(newPath_[order_[k]]);
        if (wiping && !gaveUp_) Steps(92, 100);
        if (!gaveUp_) CheckFolderGone();
        if (wiping) ui_.UnloadWaitForm();
    }

  private:
    enum FileState { Leave, Wiped, LinkOnly };

    // Whether the entry at path is still the file the tree holds (for a close: as it was stored).
    bool StillTheFile(const FolderTreeFile& file, const struct stat& info, bool contentsToo) const {
        if (!S_ISREG(info.st_mode) || info.st_dev != tree_.device) return false;
        if (mode_ == TreeWipeMode::Deleting) return true;
        if (info.st_dev != file.device || info.st_ino != file.inode) return false;
        return !contentsToo || (info.st_size == file.size && SameTime(info.st_mtim, file.mtime));
    }

    FileState CheckAndWipe(const FolderTreeFile& file) {
        struct stat info {};
        if (::lstat(file.path.c_str(), &info) != 0 || !StillTheFile(file, info, true)) return Leave;
        // Another name of the same file lies outside the tree: never overwritten, only unlinked.
        if (info.st_nlink > 1) return LinkOnly;
        if (standard_ == 0) return Wiped;
        try {
            std::optional<FileHandle> handle;
            try {
                handle = FileHandle::Open(file.path, FileHandle::Mode::ReadWrite);
            } catch (const RuntimeError&) {
                // A read-only file: made writable through a descriptor of the very file checked.
                const FileHandle reader = FileHandle::Open(file.path, FileHandle::Mode::Read);
                struct stat opened {};
                if (::fstat(reader.Fd(), &opened) != 0 || !StillTheFile(file, opened, true)) return Leave;
                if (!SetFileAttributes(reader, st_.Look.PlainFileAttributes)) return Leave;
                handle = FileHandle::Open(file.path, FileHandle::Mode::ReadWrite);
            }
            struct stat opened {};
            if (::fstat(handle->Fd(), &opened) != 0 || !StillTheFile(file, opened, true) || opened.st_nlink > 1)
                return Leave;
            WipeOpenFile(st_, ui_, *handle);
            handle->Close();
        } catch (const std::exception&) {
            // What was written stays written; the stored file is deleted all the same.
        }
        return Wiped;
    }

    void SortDirectories() {
        order_.resize(tree_.dirs.size());
        for (std::size_t k = 0; k < order_.size(); ++k) order_[k] = k;
        // Bytewise: every directory after all its ancestors.
        std::sort(order_.begin(), order_.end(),
                  [this](std::size_t a, std::size_t b) { return tree_.dirs[a] < tree_.dirs[b]; });
        newPath_ = tree_.dirs;
        for (std::size_t d = 0; d < tree_.dirs.size(); ++d) index_.emplace(tree_.dirs[d], d);
    }

    // Deepest first, each directory takes random letters and digits of its name's length in its
    // parent; then the paths below are brought up to date. A refused rename keeps the name.
    void RenameDirectories() {
        std::vector<std::string> names(tree_.dirs.size());
        for (std::size_t k = order_.size(); k-- > 0;) {
            const std::size_t d = order_[k];
            const std::string& old = tree_.dirs[d];
            const std::size_t slash = old.rfind('/');
            names[d] = old.substr(slash + 1);
            const std::string renamed = RandomAlnum(st_, static_cast<int>(names[d].size()), static_cast<int>(d + 1));
            try {
                RenameNoReplace(old, old.substr(0, slash + 1) + renamed);
                names[d] = renamed;
            } catch (const std::exception&) {
            }
            ui_.LetEventsRun();
        }
        for (const std::size_t d : order_) {
            const std::string& old = tree_.dirs[d];
            const std::string parent = old.substr(0, old.rfind('/'));
            const auto up = index_.find(parent);
            newPath_[d] = (up == index_.end() ? parent : newPath_[up->second]) + "/" + names[d];
        }
    }

    std::string NewPathOf(const std::string& path) const {
        const std::size_t slash = path.rfind('/');
        const auto dir = index_.find(path.substr(0, slash));
        return dir == index_.end() ? path : newPath_[dir->second] + path.substr(slash);
    }

    void DeleteFiles() {
        // Directories made read-only would keep their entries.
        for (const std::string& dir : newPath_) {
            const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) continue;
            struct stat info {};
            if (::fstat(fd, &info) == 0 && info.st_dev == tree_.device && (info.st_mode & S_IRWXU) != S_IRWXU)
                ::fchmod(fd, (info.st_mode & 07777) | S_IRWXU);
            ::close(fd);
        }
        for (std::size_t f = 0; f < tree_.files.size(); ++f) {
            FolderTreeFile& file = tree_.files[f];
            file.path = NewPathOf(file.path);
            if (fileState_[f] == Leave) continue;
            struct stat info {};
            if (::lstat(file.path.c_str(), &info) != 0 || !StillTheFile(file, info, false)) continue;
            KillFileSafe(st_, ui_, file.path);
        }
        if (mode_ == TreeWipeMode::Deleting) {
            for (std::string& other : tree_.others) {
                other = NewPathOf(other);
                ::unlink(other.c_str());  // a symlink goes, its target stays
            }
        }
    }

    // Closing: the directory goes only when empty. Deleting: with everything below it. A removal
    // refused as in use asks the user to close other programs, up to ten times.
    void RemoveDirectory(const std::string& path) {
        for (int tries = 1;; ++tries) {
            ui_.LetEventsRun();
            int error = 0;
            if (mode_ == TreeWipeMode::Deleting)
                error = RemoveTree(path, static_cast<dev_t>(tree_.device));
            else if (::rmdir(path.c_str()) != 0)
                error = errno;
            if (!InUse(error)) return;  // done, or left quietly (not empty, gone)
            ui_.SetBusy(false);
            fui_.HideFolderWindow();
            ShowMessage(st_, ui_, FolderInUseMessage(tries));
            fui_.ShowFolderWindow();
            if (tries == MaxRemovalTries) {
                fui_.HideFolderWindow();
                fui_.PutOnClipboard("*** Dorvane message ***\r\n\r\n" + GiveUpLines(path, "\r\n"));
                ShowMessage(st_, ui_, GiveUpLines(path, "\n"));
                fui_.ShowFolderWindow();
                ui_.SetBusy(true);
                gaveUp_ = true;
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
        std::string text;
        if (mode_ == TreeWipeMode::Closing) {
            text = ChangedFilesMessage(left);
        } else {
            RemoveDirectory(left);
            if (gaveUp_) return;
            ui_.Sleep(500);
            if (!PathExists(left)) return;
            text = CannotRemoveFolderMessage;
        }
        fui_.HideFolderWindow();
        ShowMessage(st_, ui_, text);
        fui_.ShowFolderWindow();
    }

    // The wait window's steps from..to by 4, each with its pause.
    void Steps(int from, int to) {
        st_.Dialog.WaitScaleDen = 100;
        for (int v = from; v <= to; v += 4) {
            st_.Dialog.WaitPercentStep = v;
            st_.Dialog.WaitScaleNum = v;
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
    std::vector<FileState> fileState_;
    std::vector<std::size_t> order_;
    std::vector<std::string> newPath_;
    std::unordered_map<std::string, std::size_t> index_;
    bool gaveUp_ = false;
};

}  // namespace

void CancDirs(State& st, Ui& ui, FolderUi& fui, FolderTree& tree, TreeWipeMode mode) {
    TreeWiper(st, ui, fui, tree, mode).Run();
}

void DeleteFolders(State& st, Ui& ui, FolderUi& fui, const std::string& folder) {
    ui.SetBusy(true);
    ui.LetEventsRun();
    try {
        const std::size_t slash = folder.rfind('/');
        FolderTree tree =
            ScanFolderTree(st, ui, folder.substr(0, slash + 1), folder.substr(slash + 1), ScanMode::Deleting);
        if (!tree.dirs.empty())
            CancDirs(st, ui, fui, tree, TreeWipeMode::Deleting);
        else
            ::rmdir(folder.c_str());  // an empty folder, or none: a failure changes nothing
    } catch (...) {
        ui.SetBusy(false);
        throw;
    }
    ui.SetBusy(false);
}

}  // namespace dorvane
