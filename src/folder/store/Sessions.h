#pragma once
// The chain of old sessions of a Private Folder's data file, and the listing of session files.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Ui.h"

namespace dorvane {

struct State;

// A rotation that can be taken back whole until the session it pushes out is let go: the renames
// it made, and that session parked under base + ".rot" instead of deleted.
struct SessionRotation {
    std::vector<std::pair<std::string, std::string>> renames;  // from, to; in the order made
    std::string parkedFrom;  // the session's own name, empty when none was parked
    std::string parkedAt;
    std::string journal;  // the rotation's journal in the data folder, empty when nothing moved
};

// Shifts the sessions of base in PrivateFolderLocation by OldFilesCount (1 keeps one old session,
// 2 five, 3 ten; any other value changes nothing): the sessions older than the setting keeps are
// deleted, the oldest kept one is parked under base + ".rot" (one left by an earlier rotation is
// deleted first), each younger one moves one age older and base.dat moves to base.old. A move
// happens only when its source exists and never replaces a file. Before the first rename the whole
// rotation is journaled in the data folder, so that a kill between two renames is undone or
// finished by the next start. The folder is fsync'd before it returns. beforeNewest runs once the
// older sessions have moved, before the data file itself does (and is undone with them when it
// throws). Whatever fails (a move, the hook) puts back what moved and is raised again. The
// rotation ends with CommitRotation, or is taken back by UndoRotation.
SessionRotation RotateOldSessions(
    State& st, Ui& ui, const std::string& base, const std::function<void()>& beforeNewest = [] {});
// Puts every session back where it was (the renames undone last first, the parked one back), and
// fsyncs the folder. Throws when a rename fails; what was undone so far stays undone, and the
// journal stays for the next start.
void UndoRotation(const std::string& folder, const SessionRotation& rotation);
// Lets the parked session go once the new data file is durable, then the journal.
void CommitRotation(State& st, Ui& ui, SessionRotation& rotation);

// Puts a copy of the regular file from in place of to in one step, streamed through a new file
// beside to: to holds either what it held or the whole copy, never a part. Both are fsync'd.
void CopySessionFile(const std::string& from, const std::string& to);

// Fills SessionFiles(1..n) with the bare names, untrimmed, of the regular files in folder itself
// (not its subfolders) that match pattern, and SessionFileCount with n, under the wait window. More than
// MaxFolderFiles matches raise RuntimeError.
void ListFolderFiles(State& st, Ui& ui, const std::string& folder, const std::string& pattern);

}  // namespace dorvane
