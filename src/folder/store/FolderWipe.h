#pragma once
// Removes a Private Folder's plain tree. With wiping on: every file overwritten in place, every
// directory given a random name of the same length, every file deleted, the directories removed
// deepest first, with the wait window's percentage and pauses; with wiping off the files are
// deleted at once. Symlinks are never followed and no removal crosses a mount point.

#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "core/Ui.h"
#include "folder/store/FolderTree.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

inline constexpr int MaxRemovalTries = 10;

// WipeAndRemoveTree: wipes and removes the tree of a folder being deleted, everything below it included
// (nothing when it has no directory). The tree is used up: its paths follow the renaming.
void WipeAndRemoveTree(State& st, Ui& ui, FolderUi& fui, FolderTree& tree);

class WipeJournal;

// What lstat showed of an entry, as much as the wipe checks.
struct SeenFile {
    bool seen = false;  // nothing was seen: the wipe looks itself
    mode_t mode = 0;
    nlink_t links = 0;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec mtime{};
    bool unknown = false;  // the look failed: whether it is the stored file is not known
};
SeenFile SeenOf(const struct stat& info);
// What a look that failed with error tells: nothing at all (unknown), unless it found no entry.
SeenFile SeenAfterFailure(int error);

struct TreeWipeOutcome {
    std::vector<std::string> unwiped;  // stored files still there, where they now are
    std::string leftIn;                // the folder if it still holds anything, where it now is
};

// The wipe of a closed folder's tree lying under a work name of ours (tree.drive + tree.name):
// only the files the data file holds, each still the very file stored (same device, inode, size
// and modification time, or the size alone for a file whose overwriting had begun), are wiped
// and deleted, every overwriting recorded in the journal before it begins; directories go only
// when empty. Once every stored file is gone, what is left takes its own names again and goes
// beside home, the folder's own path, under UnstoredFolderName. A stored file or directory that
// could not be looked at or removed is unwiped. Shows no message of its own but the removal's tries.
// seen: for each of tree's files (by index; may be shorter), what a walk of the tree just saw of
// it, so that the wipe's first look at a file costs no second stat.
TreeWipeOutcome WipeStoredTree(State& st, Ui& ui, FolderUi& fui, FolderTree& tree, int standard,
                               WipeJournal& journal, const std::string& home,
                               std::vector<SeenFile> seen = {});

// The wipe of what an interrupted open of a folder wrote into its staging directory (tree.dirs[0]):
// tree holds only the files the open recorded making, each wiped while still as the scan saw it,
// and only the directories that hold nothing else; these go when empty. Everything else stays
// where it is, and so does the staging directory while it holds anything (outcome.leftIn).
TreeWipeOutcome WipeOpenedFiles(State& st, Ui& ui, FolderUi& fui, FolderTree& tree);

// DeleteFolders: gathers the tree of folder (a path below a drive root, no trailing "/") and
// removes it; a folder without entries is removed as it is.
void DeleteFolders(State& st, Ui& ui, FolderUi& fui, const std::string& folder);

// Where a close's wipe puts what was not stored: beside the folder's own path (home), the first
// free of "Name (not stored)", "Name (not stored 2)", ...
std::string UnstoredFolderName(const std::string& home, int number);

// The texts the wipe shows.
std::string FolderInUseMessage(int tries);
std::string GiveUpLines(const std::string& folder, const char* separator);
std::string ChangedFilesMessage(const std::string& folder);
// Stored files that could not be wiped, up to ten of them named, then "and N more".
std::string UnwipedFilesMessage(const std::vector<std::string>& paths);
// The paths, one a line, the first ten only, then "and N more".
std::string NamedUpToTen(const std::vector<std::string>& paths);
extern const char* const CannotRemoveFolderMessage;

}  // namespace dorvane
