#pragma once
// Which plain folder on the drive was opened from which data file: recorded in the data folder when
// an open puts a folder in place, so that a close can tell the tree it stores from one that merely
// has the folder's name (made by hand, or put back from elsewhere). Only a tree opened from the data
// file may replace it without a word: another one may lack files the data file holds. A note goes,
// durably, before the first byte of its folder does: whatever a wipe or deletion cut short leaves is
// then asked about at its close, never stored in place of the whole data file.

#include <string>
#include <vector>

namespace dorvane {

struct State;

// Notes that folder (a directory) was opened from the data file of base; the note follows the
// directory through a rename. Throws RuntimeError when it cannot be made durable.
void NoteFolderOpened(const State& st, const std::string& base, const std::string& folder);
// Whether folder is still the very directory noted for base.
bool IsFolderOpenedFrom(const State& st, const std::string& base, const std::string& folder);
// Drops the note of base, durably. Throws RuntimeError.
void ForgetFolderOpened(const State& st, const std::string& base);
// The notes ForgetNotesOfFolder dropped, for RestoreNotesOfFolder.
struct FolderNotes {
    std::string identity;  // of the directory they named; empty when none
    std::vector<std::string> bases;
};
// Drops, durably, every note naming the directory at folder, whatever base it was noted for;
// nothing when there is no directory there. Throws RuntimeError, the notes then as they were.
FolderNotes ForgetNotesOfFolder(const State& st, const std::string& folder);
// Puts the dropped notes back, durably, while the directory at folder is still the one they named:
// the work that was to cut into it never began, and it is whole in its place. Throws RuntimeError.
void RestoreNotesOfFolder(const State& st, const std::string& folder, const FolderNotes& notes);

}  // namespace dorvane
