#pragma once
// A file of notes in the data folder, one per kind (which folder was opened from which data file,
// which tree a data file holds): its kind on the first line, then for each base a field with the
// base and one with what is noted for it.

#include <cstddef>
#include <map>
#include <string>

namespace dorvane {

struct NotesKind {
    const char* fileName;   // in the data folder
    const char* firstLine;  // the kind, as the file names it
    // Read whole: a part would drop the notes past it at the next change.
    std::size_t readLimit;
};

enum class NotesRead {
    // A file that cannot be read notes nothing: what it would have said is asked about later.
    ForLook,
    // A file that cannot be read throws RuntimeError, so that no note is dropped unseen.
    ForChange,
};

// base -> note. A file that is not ours (a link, another owner, a second name, writable by others)
// notes nothing, and a change replaces it with ours.
std::map<std::string, std::string> ReadNotes(const std::string& dataFolder, const NotesKind& kind,
                                             NotesRead read);
// Replaces the file, or removes it when notes is empty, and syncs the data folder: durable when it
// returns. Throws RuntimeError.
void WriteNotes(const std::string& dataFolder, const NotesKind& kind,
                const std::map<std::string, std::string>& notes);

}  // namespace dorvane
