#pragma once
// Listing a closed Private Folder without opening it: every stored file goes into a member file
// of its own in the private TempDir and a row of the file list cells, then the file list window
// is shown. The data file is only read. The member files are wiped on every way out: a failure,
// and once the window is done whatever it did with them.

#include <string>

#include "core/Ui.h"
#include "folder/store/FolderUi.h"
#include "platform/Attributes.h"

namespace dorvane {

struct State;

void ListFile(State& st, Ui& ui, FolderUi& fui);

// The texts of a listing.
extern const char* const ListEmptyFolderText;
extern const char* const ListNoFilesMessage;
extern const char* const ListCorruptFileMessage;
std::string ListFolderOnDiskMessage(const State& st, const std::string& folder);

// The row texts of a member: its stored path ("X:\Letters\Old\Note.txt") as Letters/Old/Note.txt,
// and its last-write time as year, 2-digit month and day, hour, ".", 2-digit minute.
std::string FileListRowName(const std::string& storedPath);
std::string FileListDateText(FileTime lastWrite);

}  // namespace dorvane
