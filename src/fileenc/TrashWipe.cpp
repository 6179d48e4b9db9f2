/*
 * Wipes the home Trash. WipeRecycleBin asks for confirmation and overwrites the regular files
 * found by TrashFilesToWipe through WipeAndSettle without deleting them. EmptyTrash then removes
 * what remains through descriptors opened relative to the Trash root. Finally every wiped path
 * still present is reported. The removal never follows symlinks and stays on the Trash's own file
 * system.
 */
#include "fileenc/TrashWipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

#include "core/Files.h"
#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/Lists.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

class Descriptor {
  public:
    // Owns a descriptor and closes it on scope exit; the negative value of a failed open is never
    // closed.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) SysClose(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

int OpenFolderAt(int parent, const char* name) {
    // O_NOFOLLOW makes the open fail on a symlink instead of entering its target.
    return SysOpenAt(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::vector<std::string> NamesIn(int folder) {
    std::vector<std::string> names;
    try {
        for (const DirEntry& entry : ListOpenDirectory(folder)) names.push_back(entry.name);
    } catch (const RuntimeError&) {
        // A folder that cannot be listed has nothing we can remove.
    }
    return names;
}

// Everything inside folder, on its own file system only; links are removed as links.
void RemoveContents(int folder, dev_t device) {
    // All names are read before any removal, so unlinking cannot disturb the listing.
    for (const std::string& name : NamesIn(folder)) {
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW makes a link to a folder look like a non-folder, so it is unlinked
        // below rather than descended into.
        if (SysFstatAt(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            if (info.st_dev != device) continue;  // a mount point: not ours to empty
            const Descriptor sub(OpenFolderAt(folder, name.c_str()));
            if (sub.get() < 0) continue;
            RemoveContents(sub.get(), device);
            // Fails, and the failure is ignored, when something inside could not be removed; the
            // folder then stays.
            SysUnlinkAt(folder, name.c_str(), AT_REMOVEDIR);
        } else {
            SysUnlinkAt(folder, name.c_str(), 0);
        }
    }
}

}  // namespace

std::vector<std::string> TrashFilesToWipe(const std::string& trash) {
    std::vector<std::string> paths;
    const std::string files = trash + "/files/";
    for (const DirEntry& entry : ListDirectory(files)) {
        if (entry.isRegular && !entry.name.empty() && entry.name[0] != '.')
            paths.push_back(files + entry.name);
    }
    return paths;
}

void EmptyTrash(const std::string& trash) {
    // A Trash that is itself a symlink fails to open, so nothing is removed.
    const Descriptor root(SysOpen(trash.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.get() < 0) return;
    struct stat info {};
    if (SysFstat(root.get(), &info) != 0) return;
    for (const char* name : {"files", "info"}) {
        const Descriptor folder(OpenFolderAt(root.get(), name));
        struct stat sub {};
        // A files or info folder on another device than the Trash root is skipped.
        if (folder.get() < 0 || SysFstat(folder.get(), &sub) != 0 || sub.st_dev != info.st_dev) continue;
        RemoveContents(folder.get(), info.st_dev);
    }
    struct stat sizes {};
    if (SysFstatAt(root.get(), "directorysizes", &sizes, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(sizes.st_mode))
        SysUnlinkAt(root.get(), "directorysizes", 0);
}

void WipeRecycleBin(State& st, Ui& ui, const std::function<WaitCentre()>& beforeWiping) {
    // An empty Trash returns without asking.
    if (QueryRecycleBin() == 0) return;
    if (ShowMessage(st, ui, "\n\nARE YOU SURE TO WIPE THE RECYCLE BIN ?", MessageKind::YesDestroys) !=
        Answer::Yes)
        return;
    const LongWork work(st);
    ui.SetBusy(true);
    ui.LetEventsRun();
    const std::string trash = TrashDir();
    std::vector<std::string> paths;
    try {
        paths = TrashFilesToWipe(trash);
    } catch (const RuntimeError&) {
        // An unreadable files/ folder: nothing to wipe, the emptying still runs.
    }
    // Clamped to the int range before being stored.
    ListsOf(st).ListedFileCount = static_cast<int>(std::min<std::size_t>(paths.size(), 0x7FFFFFFF));
    // deleteEach is false because EmptyTrash removes the files afterwards; beforeWiping is only
    // called when there is something to wipe.
    if (!paths.empty()) WipeAndSettle(st, ui, paths, "Wiping Recycle Bin. Wait.....", beforeWiping(), false);
    EmptyTrash(trash);
    ui.LetEventsRun();
    ui.SetBusy(false);
    ReportFilesLeft(st, ui, paths);
}

}  // namespace dorvane
