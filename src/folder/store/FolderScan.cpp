#include "folder/store/FolderScan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/EventPacer.h"
#include "core/StateParts.h"
#include "core/VisibleName.h"
#include "core/state/Look.h"
#include "core/state/Paths.h"
#include "platform/Attributes.h"
#include "platform/FileSystem.h"
#include "platform/Runtime.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

// A directory held open (O_PATH: no right to read it is needed) for lookups relative to it.
class FolderDescriptor {
  public:
    explicit FolderDescriptor(const std::string& path)
        : fd_(SysOpenPath(path.c_str(), O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
        if (fd_ < 0) ThrowErrno(errno, "open " + path);
    }
    ~FolderDescriptor() { SysClose(fd_); }
    FolderDescriptor(const FolderDescriptor&) = delete;
    FolderDescriptor& operator=(const FolderDescriptor&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

class Scanner {
  public:
    Scanner(State& st, Ui& ui, FolderTree& tree, ScanMode mode)
        : st_(st), ui_(ui), tree_(tree), mode_(mode), pacer_(ui) {}

    void Run() {
        const std::string root = tree_.Root();
        struct stat info {};
        if (SysLstat(root.c_str(), &info) != 0) {
            if (errno == ENOENT && mode_ == ScanMode::Deleting) return;
            ThrowErrno(errno, "lstat " + root);
        }
        if (!S_ISDIR(info.st_mode)) {
            if (mode_ != ScanMode::Deleting) throw FolderScanRefused(root);
            return;
        }
        tree_.device = info.st_dev;
        // Directories are numbered as they are listed and visited in the order of the search:
        // all entries of a directory, then each of its subdirectories with everything below it.
        tree_.dirs.push_back(root);
        std::vector<std::vector<FolderTreeFile>> filesOf(1);
        std::vector<std::size_t> subdirs;
        List(0, subdirs, filesOf);
        if (entries_ == 0) {
            tree_.dirs.clear();  // as the search leaves it: no directory at all
            return;
        }
        struct Frame {
            std::vector<std::size_t> children;
            std::size_t next = 0;
        };
        std::vector<Frame> stack;
        stack.push_back({std::move(subdirs)});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next == top.children.size()) {
                stack.pop_back();
                continue;
            }
            const std::size_t child = top.children[top.next++];
            subdirs.clear();
            List(child, subdirs, filesOf);
            stack.push_back({subdirs});
        }
        // The entries' limit goes first: the directories' one is told once the walk is through.
        if (static_cast<long>(tree_.dirs.size()) > LookOf(st_).MaxFolderDirs)
            Limit(LookOf(st_).MaxFolderDirs, " directories!");
        // Sized once, and each directory's list let go as soon as it is moved: at no time are
        // two full lists of the files held, nor a list in the middle of growing.
        std::size_t total = 0;
        for (const auto& files : filesOf) total += files.size();
        tree_.files.reserve(total);
        for (auto& files : filesOf) {
            for (FolderTreeFile& f : files) tree_.files.push_back(std::move(f));
            std::vector<FolderTreeFile>().swap(files);
        }
    }

  private:
    // Lists directory number index (0-based): its subdirectories get the next numbers, its files
    // go to filesOf[index].
    void List(std::size_t index, std::vector<std::size_t>& subdirs,
              std::vector<std::vector<FolderTreeFile>>& filesOf) {
        const std::string dir = tree_.dirs[index];
        const int dirNumber = static_cast<int>(index) + 1;
        // Entries are looked up relative to the directory: each path is resolved once, not per call.
        const FolderDescriptor folder(dir);
        const std::vector<DirEntry> entries = ListDirectory(dir);
        // Sized once: a list that grows moves every file entry it holds each time it doubles.
        filesOf[index].reserve(entries.size());
        for (const DirEntry& entry : entries) {
            if (++entries_ > LookOf(st_).MaxFolderFiles) Limit(LookOf(st_).MaxFolderFiles, " files!");
            pacer_.Turn();
            const std::string path = dir + "/" + entry.name;
            if (mode_ != ScanMode::Deleting && entry.name.find('\\') != std::string::npos)
                throw FolderScanRefused(path);
            if (entry.isDirectory) {
                struct stat info {};
                if (SysFstatAt(folder.Fd(), entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                    ThrowErrno(errno, "lstat " + path);
                if (!S_ISDIR(info.st_mode))
                    throw RuntimeError(ErrPathFileAccess, path + " changed while it was listed");
                if (info.st_dev != tree_.device) {
                    // A mount point: never crossed.
                    if (mode_ != ScanMode::Deleting) throw FolderScanRefused(path);
                    continue;
                }
                tree_.dirs.push_back(path);
                filesOf.emplace_back();
                subdirs.push_back(tree_.dirs.size() - 1);
                continue;
            }
            if (!entry.isRegular) {
                if (mode_ != ScanMode::Deleting) throw FolderScanRefused(path);
                tree_.others.push_back(path);
                continue;
            }
            filesOf[index].push_back(FileEntry(folder, entry.name, path, dirNumber));
        }
    }

    FolderTreeFile FileEntry(const FolderDescriptor& folder, const std::string& name, const std::string& path,
                             int directory) {
        FolderTreeFile file;
        file.path = path;
        file.directory = directory;
        struct statx info {};
        constexpr unsigned wanted = STATX_BASIC_STATS | STATX_BTIME;
        if (SysStatx(folder.Fd(), name.c_str(), AT_SYMLINK_NOFOLLOW, wanted, &info) != 0) {
            // Closing, a file gone or out of reach since it was listed cannot be stored either.
            if (mode_ == ScanMode::Closing) throw FolderScanRefused(path);
            ThrowErrno(errno, "statx " + path);
        }
        if (mode_ == ScanMode::Closing) {
            if (!S_ISREG(info.stx_mode)) throw FolderScanRefused(path);
            // A file that cannot be read cannot be stored, and would be wiped all the same.
            if (!ReadableByItsOwner(info)) RefuseUnlessOpens(folder, name, path);
        }
        file.size = static_cast<std::int64_t>(info.stx_size);
        file.device = makedev(info.stx_dev_major, info.stx_dev_minor);
        file.inode = info.stx_ino;
        file.mtime.tv_sec = info.stx_mtime.tv_sec;
        file.mtime.tv_nsec = info.stx_mtime.tv_nsec;
        if ((info.stx_mask & STATX_BTIME) != 0) {
            file.birth.tv_sec = info.stx_btime.tv_sec;
            file.birth.tv_nsec = info.stx_btime.tv_nsec;
        }
        file.links = info.stx_nlink;
        if (mode_ != ScanMode::Rechecking) {
            file.attributes = FileAttributesOf(info.stx_mode);
            file.times = FileTimesOf(info);
        }
        tree_.totalBytes += file.size;
        return file;
    }

    // Ours, with the owner's read bit: the open is allowed. Any other file is opened to find out.
    bool ReadableByItsOwner(const struct statx& info) const {
        return info.stx_uid == owner_ && (info.stx_mode & S_IRUSR) != 0;
    }

    static void RefuseUnlessOpens(const FolderDescriptor& folder, const std::string& name,
                                  const std::string& path) {
        const int fd = SysOpenAt(folder.Fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) throw FolderScanRefused(path);
        SysClose(fd);
    }

    [[noreturn]] void Limit(long limit, const char* what) {
        ui_.SetBusy(false);
        ui_.ShowInfoBox(PathsOf(st_).PrivateFolderTitle,
                        "Sorry:  I can manage max." + NumberTextWithSign(limit) + what);
        ui_.EndProcess(0);
        std::abort();  // a Ui whose EndProcess returned: never run on
    }

    State& st_;
    Ui& ui_;
    FolderTree& tree_;
    ScanMode mode_;
    EventPacer pacer_;
    long entries_ = 0;
    uid_t owner_ = ::geteuid();
};

}  // namespace

std::string ScanRefusalMessage(const std::string& path) {
    return "\nSORRY:  Dorvane CANNOT STORE\n" + NameInText(path) +
           "\n\n(LINK, DEVICE, MOUNT POINT, UNREADABLE FILE OR NAME WITH \\)";
}

FolderTree ScanFolderTree(State& st, Ui& ui, const std::string& drive, const std::string& name,
                          ScanMode mode) {
    FolderTree tree;
    tree.drive = drive;
    tree.name = name;
    Scanner(st, ui, tree, mode).Run();
    return tree;
}

}  // namespace dorvane
