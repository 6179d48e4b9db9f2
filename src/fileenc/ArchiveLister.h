#pragma once
// The folder scan behind the file selection list: every file of WorkFolder for encoding (files with
// a system extension left out unless ShowSystemFiles is set), only the archives made with the
// password in memory for decoding (EncryptionMode Decode). The window shows the result.

#include <string>
#include <vector>

#include "core/Ui.h"
#include "core/state/FileEncryptionMode.h"
#include "fileenc/ArchiveUi.h"

namespace dorvane {

struct State;

enum class ListOutcome { Listed, DriveNotReady };

// A file of the folder that is an archive of the password in memory cut short (its trailer gone):
// nothing can be decoded from it, so it is not listed, but it is named. Only a ".drx" file can be
// told: its body starts at its first byte. Throws RuntimeError when the file cannot be read.
bool IsCutShortArchiveIn(const State& st, const std::string& folder, const std::string& name);
// The box that names them, when there are any; every list for decoding shows it after listing.
std::string CutShortArchivesMessage(const std::vector<std::string>& names);
void NameCutShortArchives(State& st, Ui& ui, const std::vector<std::string>& names);

// Fills ListedFiles(1 .. ListedFileCount) with the names in folder order (bytewise), at most
// MaxFolderFiles of them, and sizes ListedFiles and SelectedFiles to 0 .. MaxFolderFiles. Names are
// kept as the file system gives them: on a case-sensitive file system a lower-cased name would
// name another file, or none. A file that cannot be read is left out. DriveNotReady when the
// folder cannot be listed (the list is then empty). Decoding, archives cut short are named in
// one box after the listing.
ListOutcome ListWorkFolderFiles(State& st, Ui& ui, ArchiveUi& aui);
// The same with the mode given: the wipe list always lists as for encoding, whatever a decode
// left in EncryptionMode.
ListOutcome ListFolderFiles(State& st, Ui& ui, ArchiveUi& aui, FileEncryptionMode mode);

}  // namespace dorvane
