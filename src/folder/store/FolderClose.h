#pragma once
// Closing a Private Folder: its plain tree at the root of the Private Folder drive becomes its data
// file, the previous data file an old session, and the tree is wiped. The plain tree is wiped only
// once the new data file is complete and durable and the closing marker is gone; any failure
// before that leaves the tree, the data file and the old sessions as they were.

#include <string>

#include "core/Ui.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

enum class CloseOutcome {
    Closed,     // the folder was written (or written as empty) and its tree removed
    NotClosed,  // refused, cancelled or failed: the tree and the data files are as they were
};
CloseOutcome CloseFolderToDataFile(State& st, Ui& ui, FolderUi& fui);

// The texts of a close.
extern const char* const CloseWrongPasswordMessage;
extern const char* const CloseSystemNameMessage;
extern const char* const CloseSystemFolderMessage;
extern const char* const CloseMarkerPresentMessage;
extern const char* const CloseEmptyFolderMessage;
extern const char* const CloseReadOnlyQuestion;
extern const char* const CloseNameTooLongMessage;
extern const char* const CloseTreeChangedMessage;
extern const char* const CorruptFolderFileMessage;
extern const char* const CloseNotOpenedQuestion;
std::string CloseMissingFolderMessage(const State& st, const std::string& folder);
std::string ClosingCaption(const std::string& name);

}  // namespace dorvane
