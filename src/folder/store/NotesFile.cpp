/*
 * Keeps a notes file as a first-line tag followed by alternating base and note fields, loaded into
 * a sorted map and written back whole by atomic replacement.
 */
#include "folder/store/NotesFile.h"

#include <cerrno>
#include <optional>

#include "core/RecordFields.h"
#include "platform/FileSystem.h"
#include "platform/RecordTrust.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

std::string NotesPath(const std::string& dataFolder, const NotesKind& kind) {
    return dataFolder + "/" + kind.fileName;
}

}  // namespace

std::map<std::string, std::string> ReadNotes(const std::string& dataFolder, const NotesKind& kind,
                                             NotesRead read) {
    std::map<std::string, std::string> notes;
    std::optional<RecordFile> file;
    try {
        file = ReadRecordFile(NotesPath(dataFolder, kind), kind.readLimit);
    } catch (const RuntimeError&) {
        // An unreadable file gives an empty map for a look, but not for a change, since writing
        // back an empty map removes the file.
        if (read == NotesRead::ForChange) throw;
        return notes;
    }
    if (!file || file->doubt != Distrust::None) return notes;
    RecordFieldReader reader(file->bytes, kind.firstLine);
    std::string base, note;
    while (reader.Next(base) && reader.Next(note)) notes[base] = note;
    return notes;
}

void WriteNotes(const std::string& dataFolder, const NotesKind& kind,
                const std::map<std::string, std::string>& notes) {
    const std::string path = NotesPath(dataFolder, kind);
    if (notes.empty()) {
        // A file already missing counts as removed, and the directory sync makes the removal
        // durable.
        if (SysRemoveRecord(path.c_str()) != 0 && errno != ENOENT) ThrowErrno(errno, "unlink " + path);
        FsyncDirectory(dataFolder);
        return;
    }
    std::string text = std::string(kind.firstLine) + "\n";
    for (const auto& [base, note] : notes) {
        AppendRecordField(text, base);
        AppendRecordField(text, note);
    }
    ReplaceFileAtomically(path, text);
}

}  // namespace dorvane
