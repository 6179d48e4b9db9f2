#pragma once
// Removes a Private Folder's plain tree. With wiping on: every file overwritten in place, every
// directory given a random name of the same length, every file deleted, the directories removed
// deepest first, with the wait window's percentage and pauses; with wiping off the files are
// deleted at once. Symlinks are never followed and no removal crosses a mount point.

#include <string>

#include "core/State.h"
#include "core/Ui.h"
#include "folder/store/FolderTree.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

enum class TreeWipeMode {
    // After a close: only the files the data file holds, each still the very file stored (same
    // device, inode, size and modification time), are wiped and deleted; directories are removed
    // only when empty. What is left was not stored, and the user is told where it is.
    Closing,
    // Deleting a folder: everything below it goes; symlinks and other entries are unlinked.
    Deleting,
};

inline constexpr int MaxRemovalTries = 10;

// CancDirs: wipes and removes the tree (nothing when it has no directory). The tree is used up:
// its paths follow the renaming.
void CancDirs(State& st, Ui& ui, FolderUi& fui, FolderTree& tree, TreeWipeMode mode);

// DeleteFolders: gathers the tree of folder (a path below a drive root, no trailing "/") and
// removes it; a folder without entries is removed as it is.
void DeleteFolders(State& st, Ui& ui, FolderUi& fui, const std::string& folder);

// The texts the wipe shows.
std::string FolderInUseMessage(int tries);
std::string GiveUpLines(const std::string& folder, const char* separator);
std::string ChangedFilesMessage(const std::string& folder);
extern const char* const CannotRemoveFolderMessage;

}  // namespace dorvane
