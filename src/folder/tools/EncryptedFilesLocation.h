#pragma once
// The setup item "Private Folder encrypted files location": picks the folder that holds the
// encrypted files of every Private Folder, saves it, and offers to move the files of the old
// folder there.

#include <functional>
#include <string>
#include <vector>

#include "core/BrowseForFolder.h"
#include "core/Ui.h"

namespace dorvane {

struct State;

// The whole command. The new location is saved through saveSettings (true when it was written)
// once the move's questions are answered. A move goes on only once the location is saved: when
// the save fails the files stay, the old location stays in force and the user is warned. Files
// that cannot be moved stay in the old folder and the user is warned.
void ChangePrivateFolderLocation(State& st, Ui& ui, FolderPicker& picker,
                                 const std::function<bool()>& saveSettings);

// Whether two paths lead to the same folder (device and inode, links followed); where either
// cannot be read, whether their texts are equal.
bool SameFolder(const std::string& a, const std::string& b);

// Moves the files names of the folder from into the folder to, under the wait window and as long
// work: journaled in the data folder first (see MoveJournal), then saveLocation saves to as the
// location (true when it did); a journal that cannot be written or a location not saved moves
// nothing. With overwrite, what stands in to under those names is deleted first, except a name
// that is the very file to be moved. Answers how many files could not be moved: they stay in from.
long MoveEncryptedFiles(State& st, Ui& ui, const std::string& from, const std::string& to,
                        const std::vector<std::string>& names, bool overwrite,
                        const std::function<bool()>& saveLocation);

// The names a move takes: every name but those whose last three characters are "log" in any case.
std::vector<std::string> NamesToMove(const std::vector<std::string>& names);

}  // namespace dorvane
