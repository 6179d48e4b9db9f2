#pragma once
// The journal of a move of the encrypted files to a new location. It is written in the data folder
// before the new location is saved and before the first file moves, and removed when the move is
// over, so a move that a kill cuts short is finished by the next start: the new location is in
// force from the save on, and its files must not be left behind in the old one. A move whose new
// location was never saved is undone instead.

#include <optional>
#include <string>
#include <vector>

#include "core/Ui.h"

namespace dorvane {

struct State;

struct MoveJournal {
    std::string from;
    std::string to;
    bool overwrite = false;  // the user confirmed replacing files of the same names in to
    struct File {
        std::string name;
        std::string workName;  // the copy's name in to while it crosses file systems
    };
    std::vector<File> files;
};

std::string MoveJournalPath(const State& st);

// A journal for names, each with a fresh work name.
MoveJournal NewMoveJournal(const std::string& from, const std::string& to,
                           const std::vector<std::string>& names, bool overwrite);
// Written durably (replacing any earlier one). Throws RuntimeError.
void WriteMoveJournal(const State& st, const MoveJournal& journal);
// Nothing when there is none, or it is damaged; one that is not the program's own, or names
// folders or files a move of ours never takes, is set aside and noted.
std::optional<MoveJournal> ReadMoveJournal(State& st);
void RemoveMoveJournal(const State& st);

// At start: finishes a journaled move. Each file still in the old folder moves, never over a file
// in the new one unless the move confirmed the overwrite (a file there that holds the same bytes
// is the move's own copy: only the old one goes); a copy the kill left half made is removed. While
// the location in force is still the old folder, the move is undone the same way: each file the
// old folder lacks comes back from the new one. One box says what was moved and what stays.
// While either folder is missing the journal waits for a later start. Only the holder of the
// instance lock runs it.
void FinishInterruptedMove(State& st, Ui& ui);

}  // namespace dorvane
