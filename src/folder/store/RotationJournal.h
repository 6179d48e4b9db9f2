#pragma once
// The journal of a rotation of old sessions: written in the data folder before the first rename,
// naming every rename it is about to make with the file it moves, and removed once the rotation is
// undone or its parked session let go. A rotation a kill cuts short between two renames is then
// taken back whole, or finished, by the next start: the sessions are never left shifted.

#include <string>
#include <vector>

#include "core/Ui.h"
#include "platform/WorkFiles.h"

namespace dorvane {

struct State;

struct RotationStep {
    std::string from;  // bare names in the journal's folder
    std::string to;
    FileIdentity identity;  // of the file that moves
    bool parks = false;     // the session pushed out, kept until the rotation is over
};

// Written and made durable in dataFolder; answers the journal's path. Throws RuntimeError.
std::string WriteRotationJournal(const std::string& dataFolder, const std::string& folder,
                                 const std::vector<RotationStep>& steps);
// Bookkeeping to the fault plan: a journal left behind finds nothing to do at the next start.
void DropRotationJournal(const std::string& journalPath);

bool IsRotationJournalName(const std::string& name);

enum class RotationUndo { NoneFound, Undone, Failed };

struct DataFileRotationUndo {
    RotationUndo outcome = RotationUndo::NoneFound;
    std::string journal;  // Undone: the journal, for the caller to drop
};

// The closing marker's repair: the rotation journaled in folder that moved dataName (a bare name)
// away is taken back whole, and the data file the close left unfinished under dataName replaced by
// the one the rotation moved. The journal stays: while the marker is there, it is what tells a
// later start that the newest old session is no longer the previous data file, so the caller drops
// it only once the marker is gone. Taking back a rotation already taken back changes nothing.
// Failed: a step could not be undone; what was undone stays so, and so does the journal.
DataFileRotationUndo UndoRotationOfDataFile(State& st, const std::string& folder,
                                            const std::string& dataName);

// At start, for every journal of the data folder: a rotation whose last rename was made is
// finished (its parked session let go); any other is undone, each file that moved going back to
// its name. Only files the journal names, by device and inode, are touched. A journal whose folder
// is missing, or whose undo cannot be completed, stays for a later start. Run once the closing
// marker's repair is over: while a marker is left, the newest old session must stay where it is.
// While the user's settings are set aside, a journal of another folder than the location in force
// waits, untouched, for a start that knows its folder again: true when one waits so.
bool FinishInterruptedRotations(State& st, Ui& ui);

}  // namespace dorvane
