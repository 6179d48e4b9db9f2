#pragma once
// What a close has stored, noted in the data folder from the moment its data file is durable until
// its tree is wiped: the data file of a base (device, inode, size and modification time) and a
// digest of the tree it was written from (every directory, and every file's path, size, device,
// inode and modification time, as the close's recheck compares them). A close cut short after that
// moment, or whose wipe could not begin, leaves the tree open on the drive; the next close that
// finds the very same data file and the very same tree has nothing to store: it keeps the old
// sessions as they are instead of pushing one out for a second copy of the same session.

#include <string>

#include "folder/store/FolderTree.h"

namespace dorvane {

struct State;

// Notes that the data file at dataFile, as it is now, holds tree, for base. Throws RuntimeError
// when the note cannot be made durable.
void NoteTreeStored(const State& st, const std::string& base, const std::string& dataFile,
                    const FolderTree& tree);
// Whether the data file at dataFile is still the one noted for base and tree the tree it holds.
bool IsTreeStoredIn(const State& st, const std::string& base, const std::string& dataFile,
                    const FolderTree& tree);
// Drops the note of base, durably. Throws RuntimeError.
void ForgetTreeStored(const State& st, const std::string& base);

}  // namespace dorvane
