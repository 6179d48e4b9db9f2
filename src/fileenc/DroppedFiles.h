#pragma once
// The rules of the dropped-file list: which drops are taken, the folder they come from and their
// bare names, and the texts its two windows show.

#include <string>
#include <vector>

namespace dorvane {

struct State;

enum class DropCheck {
    Accepted,      // SelectedFiles(1..n) hold the bare names, WorkFolder their folder
    AccessError,   // a folder, or a name that cannot be read as a regular file
    Link,          // a symbolic link: never taken, so that no wipe can follow one
    OutsideFolder  // a name not directly inside the first one's folder
};

// Checks DroppedFiles(1..DroppedFileCount) as given, never trimmed: every one must be a readable
// regular file, and every one must lie directly in the first one's folder, which becomes WorkFolder.
// Names are never mapped onto another folder. A refusal for a name sets refusedName to it.
DropCheck CheckDroppedFiles(State& st, std::string* refusedName = nullptr);

// The message for a dropped link: it says that links are not taken, and names this one (quoted, so
// that blanks at its ends show).
std::string DroppedLinkText(const std::string& path);

// "File Encryption:   3 files selected".
std::string ChooseCaption(long count);

// The rows of the dropped-file list, as indexes into SelectedFiles(1..SelectedFileCount): every
// name when encoding; when decoding, only the archives made with the password in memory (a name
// that cannot be read is skipped), and the names of those cut short go into cutShort, for the
// same box as the folder list's.
std::vector<int> DropListRows(const State& st, bool decoding, std::vector<std::string>* cutShort = nullptr);

// The caption of the list after filling: " 2 files    -    2 files selected" when encoding,
// " 2 files" when decoding; "" for an empty list.
std::string DropListCaption(long listed, bool decoding);
// The decode list with one archive selected; the note names what it holds.
std::string DropDecodeCaption(long listed, const std::string& name, long contains);

}  // namespace dorvane
