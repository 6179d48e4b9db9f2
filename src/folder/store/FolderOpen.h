#pragma once
// Opening a Private Folder: its data file becomes the plain tree at the root of the Private Folder
// drive again. The tree is built in a hidden staging directory beside its place and moved there in
// one rename once every file is whole and the body has checked out to its last byte, so the
// folder is either absent or complete whatever fails or is killed. The data file is only read.

#include <string>

#include "core/Ui.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

// Everything is reported here; OpenFolderFileBase holds the base when the folder is open on disk.
void OpenFolderFromDataFile(State& st, Ui& ui, FolderUi& fui);

// The texts of an open.
extern const char* const OpenEmptyFolderMessage;
extern const char* const OpenCorruptFileMessage;
std::string OpenFolderExistsMessage(const State& st, const std::string& folder);
std::string OpenedFolderMessage(const State& st, const std::string& name);
std::string OpeningCaption(const std::string& name);

}  // namespace dorvane
