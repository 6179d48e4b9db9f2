/*
 * Keeps one fingerprint per base in a notes file in WinDir. Each fingerprint holds the data file's
 * identity numbers and a SHA-256 digest of the tree's walk. NoteTreeStored reads the notes for
 * change, sets the base's entry and writes the whole map back. IsTreeStoredIn compares a freshly
 * made fingerprint with the noted one. ForgetTreeStored drops the entry.
 */
#include "folder/store/StoredTree.h"

#include <sys/stat.h>

#include <map>
#include <optional>

#include "core/RecordFields.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "crypto/Sha256.h"
#include "folder/store/NotesFile.h"
#include "platform/Hex.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

// base -> fingerprint.
constexpr NotesKind StoredTrees{"Dorvane.stored", "DORVANE STORED TREES 1", 1 << 20};

std::map<std::string, std::string> StoredNotes(const State& st, NotesRead read) {
    return ReadNotes(PathsOf(st).WinDir, StoredTrees, read);
}

void WriteStoredNotes(const State& st, const std::map<std::string, std::string>& notes) {
    WriteNotes(PathsOf(st).WinDir, StoredTrees, notes);
}

void AppendNumber(std::string& text, std::uint64_t number) {
    text += std::to_string(number);
    text += ' ';
}

// The data file as it is now, and the tree, in one field: nothing when no regular file is there.
std::optional<std::string> Fingerprint(const std::string& dataFile, const FolderTree& tree) {
    struct stat info {};
    // lstat does not follow a symlink, so a symlink at dataFile counts as no regular file and
    // gives nothing.
    if (SysLstat(dataFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::string data;
    // Each number is followed by a space. The text stays unambiguous when one number gains or
    // loses digits.
    for (const std::uint64_t number :
         {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size), static_cast<std::uint64_t>(info.st_mtim.tv_sec),
          static_cast<std::uint64_t>(info.st_mtim.tv_nsec)})
        AppendNumber(data, number);
    // The walk's fields go to the digest a piece at a time, never gathered in one string: for a tree
    // of many files that string would be fresh memory of the tree's size, paid for page by page.
    constexpr std::size_t Piece = 1 << 16;
    Sha256Digest walk;
    std::string piece;
    piece.reserve(Piece + 512);
    // A piece goes to the digest only once it reaches 64 KiB, or on the last call. The digest sees
    // the same bytes in the same order wherever the pieces are cut.
    const auto handOver = [&](bool last) {
        if (!last && piece.size() < Piece) return;
        walk.Add(piece);
        piece.clear();
    };
    for (const std::string& dir : tree.dirs) {
        AppendRecordField(piece, dir);
        handOver(false);
    }
    // Reused for every file, so its buffer is not allocated again per file. The order is size,
    // device, inode, then the modification time's seconds and nanoseconds.
    std::string numbers;
    for (const FolderTreeFile& file : tree.files) {
        AppendRecordField(piece, file.path);
        numbers.clear();
        for (const std::uint64_t number :
             {static_cast<std::uint64_t>(file.size), file.device, file.inode,
              static_cast<std::uint64_t>(file.mtime.tv_sec), static_cast<std::uint64_t>(file.mtime.tv_nsec)})
            AppendNumber(numbers, number);
        AppendRecordField(piece, numbers);
        handOver(false);
    }
    // Hands over whatever remains, even an empty piece, before the digest is finished.
    handOver(true);
    // The readable identity numbers come first, then the hex digest. Two fingerprints are equal
    // only when the file's numbers and the walk's digest both match.
    return data + HexText(walk.Finish());
}

}  // namespace

void NoteTreeStored(const State& st, const std::string& base, const std::string& dataFile,
                    const FolderTree& tree) {
    const std::optional<std::string> fingerprint = Fingerprint(dataFile, tree);
    // The fingerprint is nothing when the data file is missing or not a regular file, so nothing
    // is noted for it.
    if (!fingerprint) throw RuntimeError(ErrFileNotFound, dataFile + " is gone");
    std::map<std::string, std::string> notes = StoredNotes(st, NotesRead::ForChange);
    notes[base] = *fingerprint;
    WriteStoredNotes(st, notes);
}

bool IsTreeStoredIn(const State& st, const std::string& base, const std::string& dataFile,
                    const FolderTree& tree) {
    const std::map<std::string, std::string> notes = StoredNotes(st, NotesRead::ForLook);
    const auto noted = notes.find(base);
    // An unnoted base answers false without looking at the data file.
    if (noted == notes.end()) return false;
    const std::optional<std::string> fingerprint = Fingerprint(dataFile, tree);
    // A data file that has since gone, or is no longer regular, never matches.
    return fingerprint && *fingerprint == noted->second;
}

void ForgetTreeStored(const State& st, const std::string& base) {
    std::map<std::string, std::string> notes = StoredNotes(st, NotesRead::ForChange);
    // The notes are rewritten only when the base was there. Forgetting an unnoted base writes
    // nothing.
    if (notes.erase(base) != 0) WriteStoredNotes(st, notes);
}

}  // namespace dorvane
