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
    // Which folders from and to were when the journal was written (see FolderIdentityField): a
    // journal is acted on only while its paths still lead to them. An earlier version's journal
    // has none, and is never acted on.
    std::string fromIdentity;
    std::string toIdentity;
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
// Written durably (replacing any earlier one), with the identities the two folders have now.
// Throws RuntimeError, also when either folder cannot be looked up.
void WriteMoveJournal(const State& st, const MoveJournal& journal);
// Nothing when there is none, or it is damaged; one that is not the program's own, names
// folders or files a move of ours never takes, or holds no identities of its folders (an earlier
// version's) is set aside and noted.
std::optional<MoveJournal> ReadMoveJournal(State& st);

// A folder's identity as one field: device, inode and birth time (where the file system keeps
// one); "" when it cannot be looked up.
std::string FolderIdentityField(const std::string& folder);
// Whether folder is still the one a field names: the same inode, and the same birth time where
// both are known (a removable disk may come back under another device number), else the same
// device. A file system that numbers its folders afresh at each mount never matches: such a
// journal is set aside rather than trusted.
bool IsRecordedFolder(const std::string& folder, const std::string& field);
void RemoveMoveJournal(const State& st);

// At start: finishes a journaled move. Each file still in the old folder moves, never over a file
// in the new one unless the move confirmed the overwrite (a file there that holds the same bytes
// is the move's own copy: only the old one goes); a copy the kill left half made is removed. While
// the location in force is still the old folder, the move is undone the same way: each file the
// old folder lacks comes back from the new one. One box says what was moved and what stays.
// While either folder is missing the journal waits for a later start; one whose folder is there
// but is another than the one recorded is set aside and noted, and nothing moves. Only the holder
// of the instance lock runs it.
void FinishInterruptedMove(State& st, Ui& ui);

}  // namespace dorvane
