#include "folder/store/RotationJournal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>

#include "core/Files.h"
#include "core/RecordFields.h"
#include "core/RecordPaths.h"
#include "core/RecordsAside.h"
#include "core/SettingsAside.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

constexpr const char* JournalKind = "DORVANE ROTATION 1";
constexpr const char* JournalPrefix = "Dorvane-rotation-";
constexpr const char* JournalSuffix = ".rec";
constexpr const char* JournalEnd = "end";
constexpr std::size_t JournalReadLimit = 1 << 16;

struct Journal {
    std::string folder;
    std::vector<RotationStep> steps;
};

// Nothing for a journal that is damaged or was cut short while written (no rename had begun then).
std::optional<Journal> ReadJournal(const std::string& text) {
    RecordFieldReader reader(text, JournalKind);
    Journal journal;
    if (!reader.Next(journal.folder) || journal.folder.empty()) return std::nullopt;
    std::string kind;
    while (reader.Next(kind)) {
        if (kind == JournalEnd) return journal.steps.empty() ? std::nullopt : std::optional<Journal>(journal);
        RotationStep step;
        std::string identity;
        if ((kind != "park" && kind != "move") || !reader.Next(step.from) || !reader.Next(step.to) ||
            !reader.Next(identity) || !IsPlainName(step.from) || !IsPlainName(step.to))
            return std::nullopt;
        const std::optional<FileIdentity> parsed = ParseIdentityField(identity);
        if (!parsed) return std::nullopt;
        step.identity = *parsed;
        step.parks = kind == "park";
        journal.steps.push_back(step);
    }
    return std::nullopt;
}

// Only a name proved to hold nothing is "not the file": any other failed look-up throws, so that no
// step of a rotation is taken for done or undone on a guess and the journal stays for a later start.
bool Holds(const std::string& path, const FileIdentity& identity) {
    struct stat info;
    if (SysLstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        ThrowErrno(errno, "lstat " + path);
    }
    return FileIdentity{info.st_dev, info.st_ino} == identity;
}

// Every file back under the name it had; false when one cannot be (the journal then stays).
bool Undo(const Journal& journal) {
    bool whole = true;
    for (auto it = journal.steps.rbegin(); it != journal.steps.rend(); ++it) {
        const std::string from = JoinFolder(journal.folder, it->from);
        const std::string to = JoinFolder(journal.folder, it->to);
        try {
            if (!Holds(to, it->identity)) continue;
            // Both names on the file: a rename by link and unlink was cut between the two.
            if (Holds(from, it->identity))
                UnlinkFile(to);
            else
                RenameNoReplace(to, from);
        } catch (const RuntimeError&) {
            whole = false;
        }
    }
    try {
        FsyncDirectory(journal.folder);
    } catch (const RuntimeError&) {
        whole = false;
    }
    return whole;
}

// The rotation is over: the parked session goes; false when it cannot now.
bool Finish(State& st, Ui& ui, const Journal& journal) {
    try {
        for (const RotationStep& step : journal.steps) {
            const std::string parked = JoinFolder(journal.folder, step.to);
            if (!step.parks || !Holds(parked, step.identity)) continue;
            if (!KillFileSafe(st, ui, parked, FillerRecord::Recorded)) return false;
        }
    } catch (const RuntimeError&) {
        return false;
    }
    return true;
}

}  // namespace

std::string WriteRotationJournal(const std::string& dataFolder, const std::string& folder,
                                 const std::vector<RotationStep>& steps) {
    std::string text = std::string(JournalKind) + "\n";
    AppendRecordField(text, folder);
    for (const RotationStep& step : steps) {
        AppendRecordField(text, step.parks ? "park" : "move");
        AppendRecordField(text, step.from);
        AppendRecordField(text, step.to);
        AppendRecordField(text, IdentityField(step.identity));
    }
    AppendRecordField(text, JournalEnd);
    std::string path;
    FileHandle file = CreateUniqueFile(dataFolder, JournalPrefix, JournalSuffix, path);
    try {
        file.Append(text);
        file.Sync();
        file.Close();
        FsyncDirectory(dataFolder);
    } catch (...) {
        // Any error: no journal of a rotation that will not happen is left.
        file = FileHandle();
        DropRotationJournal(path);
        throw;
    }
    return path;
}

void DropRotationJournal(const std::string& journalPath) {
    if (!journalPath.empty()) SysRemoveRecord(journalPath.c_str());
}

bool IsRotationJournalName(const std::string& name) {
    const std::string prefix = JournalPrefix, suffix = JournalSuffix;
    return name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

DataFileRotationUndo UndoRotationOfDataFile(State& st, const std::string& folder,
                                            const std::string& dataName) {
    const std::vector<DirEntry> entries = ListDirectoryOrNothing(PathsOf(st).WinDir);
    for (const DirEntry& entry : entries) {
        if (!entry.isRegular || !IsRotationJournalName(entry.name)) continue;
        const std::string path = JoinFolder(PathsOf(st).WinDir, entry.name);
        std::optional<std::string> text;
        try {
            text = ReadTrustedRecord(st, path, JournalReadLimit);
        } catch (const RuntimeError&) {
            return {RotationUndo::Failed, {}};  // perhaps the very one: nothing is put back without it
        }
        if (!text) continue;
        const std::optional<Journal> journal = ReadJournal(*text);
        if (!journal || journal->folder != folder) continue;
        const auto moved = std::find_if(journal->steps.begin(), journal->steps.end(),
                                        [&](const RotationStep& step) { return step.from == dataName; });
        if (moved == journal->steps.end()) continue;
        const std::string data = JoinFolder(folder, dataName);
        const std::string previous = JoinFolder(folder, moved->to);
        try {
            // The unfinished data file gives its name back to the previous one in one rename.
            if (Holds(previous, moved->identity) && PathExists(data) && !Holds(data, moved->identity))
                RenameReplacing(previous, data);
        } catch (const RuntimeError&) {
            return {RotationUndo::Failed, {}};
        }
        KillPoint("close-repair.data-file-back");
        if (!Undo(*journal)) return {RotationUndo::Failed, {}};
        KillPoint("close-repair.rotation-undone");
        return {RotationUndo::Undone, path};
    }
    return {RotationUndo::NoneFound, {}};
}

bool FinishInterruptedRotations(State& st, Ui& ui) {
    bool waitsForSettings = false;
    const std::vector<DirEntry> entries = ListDirectoryOrNothing(PathsOf(st).WinDir);
    for (const DirEntry& entry : entries) {
        // Not only regular files: anything under a journal's name is judged, and set aside.
        if (!IsRotationJournalName(entry.name)) continue;
        const std::string path = JoinFolder(PathsOf(st).WinDir, entry.name);
        std::optional<std::string> text;
        try {
            text = ReadTrustedRecord(st, path, JournalReadLimit);
        } catch (const RuntimeError&) {
            continue;  // it cannot be read now, and stays for a later start
        }
        if (!text) continue;
        const std::optional<Journal> journal = ReadJournal(*text);
        if (!journal) {
            DropRotationJournal(path);
            continue;
        }
        // Rotations are made only in the encrypted-files location. With the user's settings set
        // aside, the location in force is the default one and says nothing of the journal's.
        if (!IsEncryptedFilesLocation(st, journal->folder)) {
            if (SettingsSetAsideNoted(st))
                waitsForSettings = true;
            else
                SetRecordAside(st, path, NamesForeignPath);
            continue;
        }
        // A folder that is not there now (a removable disk taken out) keeps the journal.
        if (!LocationSurelyExists(journal->folder)) continue;
        // The renames are made in order, so the last one made means all were. A session parked
        // and nothing moved after it is no rotation yet.
        const RotationStep& last = journal->steps.back();
        bool over = false;
        try {
            over = !last.parks && Holds(JoinFolder(journal->folder, last.to), last.identity) &&
                   !Holds(JoinFolder(journal->folder, last.from), last.identity);
        } catch (const RuntimeError&) {
            continue;  // which way the rotation went is not known now: the journal stays
        }
        if (over ? Finish(st, ui, *journal) : Undo(*journal)) DropRotationJournal(path);
    }
    return waitsForSettings;
}

}  // namespace dorvane
