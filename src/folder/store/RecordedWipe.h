#pragma once
// The wipe of a closed folder's plain tree, in an order a kill cannot turn into a loss: the wipe
// record is written and synced first, then the tree moves to a work name of ours beside it, then
// its files are wiped. The holder of the instance lock finishes a recorded wipe at its next start,
// touching only what still matches the record; whatever else is found goes aside beside the folder
// under a name that says it was not stored. No close, open or listing takes a folder while a wipe is
// recorded under the record's own name (one waiting for its drive holds nothing back).

#include <string>
#include <vector>

#include "core/Ui.h"
#include "folder/store/FolderTree.h"
#include "folder/store/FolderUi.h"
#include "folder/store/FolderWipe.h"
#include "folder/store/WaitingRecords.h"

namespace dorvane {

struct State;

// The wipe at the end of a close whose data file (of base) is complete and durable. Throws
// RuntimeError when the record or the move cannot be made; the tree is then whole under its own
// name and nothing of it was touched. The record stays while stored files could not be wiped.
// seen: for each of tree's files, what the check that the tree is still the one stored saw of it
// just before; the moved tree then needs no walk of its own (every file is looked at again just
// before it is overwritten or deleted). Empty: the moved tree is walked. The tree is taken and let
// go once recorded.
TreeWipeOutcome WipeClosedFolder(State& st, Ui& ui, FolderUi& fui, FolderTree tree, const std::string& base,
                                 std::vector<SeenFile> seen = {});

// Deleting a folder (a path below a drive root) with wiping on: it is recorded and moved to a work
// name of ours before its first byte is touched, then wiped and removed there, so that a kill
// leaves it where the record points and the next start finishes it. Throws RuntimeError when the
// record or the move cannot be made; the folder is then whole where it was.
void WipeDeletedFolder(State& st, Ui& ui, FolderUi& fui, const std::string& folder);

enum class RecordedWipeEnd { NonePending, Finished, StillPending };

// Finishes the recorded wipe, if any, and says in one box what was done and where anything left
// now is. A record whose base still has its closing marker is dropped: that close never came to
// its wipe, and the marker's repair runs (a record proving its data file is judged by that file
// alone). A wipe that cannot be finished keeps its record, and so
// does one that cannot be read now, one whose drive is not there or cannot be told from another
// file system at its place, and one whose work name or folder is there but cannot be looked at or
// told to be the recorded one. A folder under its own name that has the record's numbers but that
// nothing proves the recorded one is left whole, and the record dropped.
// A record whose drive is not there waits under a name of its own (see WaitingRecords.h): it is
// told, at a command asked whether to give it up, and followed once its drive is back. A record
// whose data file is not there, or is another, gives its tree back untouched.
RecordedWipeEnd FinishRecordedWipe(State& st, Ui& ui, FolderUi& fui, RecordMoment when);

// The start-up's form of FinishRecordedWipe, before any window is shown.
void FinishInterruptedWipe(State& st, Ui& ui);

// Before a close, an open or a listing: a recorded wipe is finished first; false, after saying
// so, while it cannot be.
bool NoWipePending(State& st, Ui& ui, FolderUi& fui);

// What a wipe left that was not stored (every entry below outcome.leftIn but the unwiped files).
std::vector<std::string> NotStoredLeft(const TreeWipeOutcome& outcome);

// The texts. left: what was not stored, below leftIn.
std::string FinishedWipeMessage(const std::string& folder, const std::vector<std::string>& unwiped,
                                const std::string& leftIn, const std::vector<std::string>& left);
std::string UnreadableWipeRecordMessage(const std::string& path);
// The record's drive is not mounted, or another file system is at its place: told at the start,
// and asked at a command (work: the work name the tree may be under).
std::string DriveAwayMessage(const std::string& folder, bool deleting);
std::string WaitingWipeQuestion(const std::string& folder, const std::string& work, bool deleting);
// The close's data file is not there, or is another: the tree is not wiped, left in leftIn.
std::string NotClosedIntoItsFileMessage(const std::string& folder, const std::string& leftIn);
// The recorded folder is not where it was left, and another folder stands at its path.
std::string OtherFolderAtItsPathMessage(const std::string& folder);
std::string UnprovedDeletionMessage(const std::string& folder);
std::string FinishedDeletionMessage(const std::string& folder, const std::string& left);
extern const char* const WipePendingMessage;
extern const char* const WipeNotStartedMessage;

}  // namespace dorvane
