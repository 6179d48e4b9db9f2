#include "core/WorkFileRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <vector>

#include "core/RecordFields.h"
#include "core/RecordPaths.h"
#include "core/RecordsAside.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "platform/KillPoint.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SecureRandom.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

constexpr const char* RecordKind = "DORVANE WORK FILE 1";
constexpr const char* FolderRecordKind = "DORVANE WORK FOLDER 1";
constexpr const char* RecordPrefix = "Dorvane-work-";
constexpr const char* RecordSuffix = ".rec";
constexpr std::size_t RecordReadLimit = 1 << 16;

// A record left behind is harmless (the next start drops it), and its removal is no step of the
// user's operation: the fault plan counts it as bookkeeping.
void RemoveQuietly(const std::string& path) {
    SysRemoveRecord(path.c_str());
}

// A whole record written and made durable as bookkeeping, for deletions: a record that cannot be
// written must not stop a deletion that frees room on a full disk, nor count as its failure.
std::string WriteRecordQuietly(const std::string& dataFolder, const std::string& text) {
    const std::string path =
        JoinFolder(dataFolder, RecordPrefix + SecureRandomText("abcdefghijklmnopqrstuvwxyz0123456789", 12) +
                                   RecordSuffix);
    return WriteNewFileQuietly(path, text) ? path : std::string();
}

// Why a record naming an entry made before the record itself is set aside: whatever it is, the
// program did not make it for that record.
constexpr const char* NamesOlderEntry = "NAMES WHAT WAS THERE BEFORE IT WAS WRITTEN";

// Whether the entry at path was made after the record, both times known.
bool MadeAfterRecord(const std::string& path, const std::optional<timespec>& recordBirth) {
    const std::optional<timespec> birth = BirthTimeOf(path);
    return recordBirth && birth && !BornBefore(*birth, *recordBirth);
}

// Whether the record names an entry that was there before the record was written.
bool NamesOlder(const std::string& path, const std::optional<timespec>& recordBirth) {
    const std::optional<timespec> birth = BirthTimeOf(path);
    return recordBirth && birth && BornBefore(*birth, *recordBirth);
}

// Removes the recorded file when it is still the one made; false when it stays.
bool RemoveRecorded(const std::string& path, const std::optional<std::string>& identity, bool madeAfter) {
    struct stat info;
    if (SysLstat(path.c_str(), &info) != 0) {
        // A folder that is not there (a removable disk taken out) may hold the file again later.
        return errno == ENOENT && !IsDirectory(DirectoryOfFile(path)) ? false : true;
    }
    if (!S_ISREG(info.st_mode)) return true;
    if (identity) {
        if (*identity != IdentityField(FileIdentity{info.st_dev, info.st_ino})) return true;
    } else if (!madeAfter || info.st_size != 0 || info.st_uid != ::geteuid()) {
        return true;
    }
    try {
        UnlinkFile(path);
        FsyncDirectory(DirectoryOfFile(path));
    } catch (const RuntimeError&) {
        return false;
    }
    return true;
}

// Removes the recorded folder while it is still the empty folder made; false when it must wait
// (its disk is not there, or it could not be removed for another reason than holding something).
bool RemoveRecordedFolder(const std::string& path, const std::optional<std::string>& identity,
                          bool madeAfter) {
    struct stat info;
    if (SysLstat(path.c_str(), &info) != 0)
        return errno == ENOENT && !IsDirectory(DirectoryOfFile(path)) ? false : true;
    if (!S_ISDIR(info.st_mode)) return true;
    if (identity ? *identity != IdentityField(FileIdentity{info.st_dev, info.st_ino})
                 : !madeAfter || info.st_uid != ::geteuid())
        return true;
    // rmdir takes only an empty folder: one that holds anything is no longer only ours.
    if (SysRmdir(path.c_str()) != 0) return errno == ENOTEMPTY || errno == EEXIST;
    try {
        FsyncDirectory(DirectoryOfFile(path));
    } catch (const RuntimeError&) {
    }
    return true;
}

struct RecordedFolder {
    std::string record, path;
    std::optional<std::string> identity;
    bool madeAfter = false;
};

// Judges one record of a file: removes the file when it is still the one made, then the record;
// sets the record aside when it names what the program never made for it.
void SweepFileRecord(State& st, const std::string& recordPath, const std::string& record,
                     const std::optional<timespec>& recordBirth) {
    RecordFieldReader reader(record, RecordKind);
    std::string path, identity;
    if (!reader.Next(path) || path.empty()) {
        RemoveQuietly(recordPath);
        return;
    }
    const RecordedWorkPath kind = RecordedWorkPathOf(st, path);
    if (kind == RecordedWorkPath::Foreign) {
        SetRecordAside(st, recordPath, NamesForeignPath);
        return;
    }
    // A stand-in is a file of the user's renamed: made long before its record. A file made for
    // its record is made after it.
    if (kind == RecordedWorkPath::Made && NamesOlder(path, recordBirth)) {
        SetRecordAside(st, recordPath, NamesOlderEntry);
        return;
    }
    std::optional<std::string> recorded;
    if (reader.Next(identity)) recorded = identity;
    // A stand-in's record is written whole, identity and all, before the rename: one without its
    // identity was cut short before it, and nothing of ours stands under the name.
    const bool madeAfter = kind == RecordedWorkPath::Made && MadeAfterRecord(path, recordBirth);
    if (RemoveRecorded(path, recorded, madeAfter)) RemoveQuietly(recordPath);
}

// Judges one record of a folder: folders wait until every file is done, as a file of ours may
// still be in one.
void JudgeFolderRecord(State& st, const std::string& recordPath, const std::string& record,
                       const std::optional<timespec>& recordBirth, std::vector<RecordedFolder>& folders) {
    RecordFieldReader reader(record, FolderRecordKind);
    std::string path, identity;
    reader.Next(path);
    if (path.empty()) {
        RemoveQuietly(recordPath);
        return;
    }
    if (!IsCleanAbsolutePath(path) || path == "/") {
        SetRecordAside(st, recordPath, NamesForeignPath);
        return;
    }
    if (NamesOlder(path, recordBirth)) {
        SetRecordAside(st, recordPath, NamesOlderEntry);
        return;
    }
    std::optional<std::string> recorded;
    if (reader.Next(identity)) recorded = identity;
    folders.push_back({recordPath, path, recorded, MadeAfterRecord(path, recordBirth)});
}

}  // namespace

RecordedWorkFolder::RecordedWorkFolder(const std::string& dataFolder, const std::string& path) : path_(path) {
    FileHandle recordFile = CreateUniqueFile(dataFolder, RecordPrefix, RecordSuffix, recordPath_);
    bool made = false;
    try {
        std::string text = std::string(FolderRecordKind) + "\n";
        AppendRecordField(text, path_);
        recordFile.Append(text);
        recordFile.Sync();
        FsyncDirectory(dataFolder);
        if (SysMkdir(path_.c_str(), 0700) != 0) ThrowErrno(errno, "mkdir " + path_);
        made = true;
        KillPoint("workfolder.made");
        const std::optional<FileIdentity> identity = IdentityOf(path_);
        if (!identity) throw RuntimeError(ErrPathNotFound, path_ + " is gone");
        identity_ = *identity;
        std::string field;
        AppendRecordField(field, IdentityField(identity_));
        recordFile.Append(field);
        recordFile.Sync();
        FsyncDirectory(DirectoryOfFile(path_));
    } catch (...) {
        // Any error: neither the folder nor its record is left.
        if (made) SysRmdir(path_.c_str());
        recordFile = FileHandle();
        RemoveQuietly(recordPath_);
        throw;
    }
}

RecordedWorkFolder::~RecordedWorkFolder() {
    if (released_) return;
    // Still the folder made and empty: it goes, and so does its record. Anything else keeps the
    // record for the next start to judge.
    if (IdentityOf(path_) == identity_ && SysRmdir(path_.c_str()) == 0) {
        try {
            FsyncDirectory(DirectoryOfFile(path_));
        } catch (...) {
            // Any error: a destructor must not throw. The folder is gone either way.
        }
    }
    if (IdentityOf(path_) != identity_) RemoveQuietly(recordPath_);
}

void RecordedWorkFolder::Release() {
    released_ = true;
    RemoveQuietly(recordPath_);
}

RecordedWorkFile::RecordedWorkFile(const std::string& dataFolder, const std::string& folder,
                                   const std::string& prefix, const std::string& suffix) {
    FileHandle recordFile = CreateUniqueFile(dataFolder, RecordPrefix, RecordSuffix, recordPath_);
    try {
        // The name is chosen before the record is written, so the record can name it.
        std::string name;
        for (int attempt = 0;; ++attempt) {
            name = prefix + SecureRandomText("abcdefghijklmnopqrstuvwxyz0123456789", 12) + suffix;
            if (!PathExists(JoinFolder(folder, name)) || attempt >= 20) break;
        }
        path_ = JoinFolder(folder, name);
        std::string text = std::string(RecordKind) + "\n";
        AppendRecordField(text, path_);
        recordFile.Append(text);
        recordFile.Sync();
        FsyncDirectory(dataFolder);
        KillPoint("workfile.recorded");
        file_ = FileHandle::Open(path_, FileHandle::Mode::CreateExclusive);
        identity_ = IdentityOf(file_);
        KillPoint("workfile.created");
        std::string identity;
        AppendRecordField(identity, IdentityField(identity_));
        recordFile.Append(identity);
        recordFile.Sync();
    } catch (...) {
        // Any error: neither the work file nor its record is left.
        if (file_.IsOpen()) {
            file_ = FileHandle();
            RemoveOwnFile(path_, identity_);
        }
        recordFile = FileHandle();
        RemoveQuietly(recordPath_);
        throw;
    }
}

RecordedWorkFile::~RecordedWorkFile() {
    if (released_) return;
    try {
        if (file_.IsOpen()) file_ = FileHandle();
        RemoveOwnFile(path_, identity_);
        // A file that could not go keeps its record for the next start.
        if (!PathExists(path_) || IdentityOf(path_) != identity_) RemoveQuietly(recordPath_);
    } catch (...) {
        // Any error: a destructor must not throw. The record stays for the next start.
    }
}

void RecordedWorkFile::Release() {
    released_ = true;
    RemoveQuietly(recordPath_);
}

std::string RecordWorkFile(const std::string& dataFolder, const std::string& path,
                           const FileIdentity& identity) {
    std::string text = std::string(RecordKind) + "\n";
    AppendRecordField(text, path);
    AppendRecordField(text, IdentityField(identity));
    return WriteRecordQuietly(dataFolder, text);
}

void DropWorkFileRecord(const std::string& recordPath) {
    RemoveQuietly(recordPath);
}

bool IsWorkFileRecordName(const std::string& name) {
    const std::string prefix = RecordPrefix, suffix = RecordSuffix;
    return name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void SweepRecordedWorkFiles(State& st) {
    const std::string& dataFolder = PathsOf(st).WinDir;
    const std::vector<DirEntry> entries = ListDirectoryOrNothing(dataFolder);
    std::vector<RecordedFolder> folders;
    for (const DirEntry& entry : entries) {
        // Not only regular files: anything under a record's name is judged, and set aside.
        if (!IsWorkFileRecordName(entry.name)) continue;
        const std::string recordPath = JoinFolder(dataFolder, entry.name);
        std::string record;
        try {
            std::optional<std::string> read = ReadTrustedRecord(st, recordPath, RecordReadLimit);
            if (!read) continue;
            record = std::move(*read);
        } catch (const RuntimeError&) {
            continue;
        }
        const std::optional<timespec> recordBirth = BirthTimeOf(recordPath);
        std::string first;
        if (RecordFieldReader(record, FolderRecordKind).Next(first))
            JudgeFolderRecord(st, recordPath, record, recordBirth, folders);
        else
            SweepFileRecord(st, recordPath, record, recordBirth);
    }
    // The innermost first, so that a folder made inside another leaves it empty.
    std::sort(folders.begin(), folders.end(),
              [](const RecordedFolder& a, const RecordedFolder& b) { return a.path.size() > b.path.size(); });
    for (const RecordedFolder& folder : folders)
        if (RemoveRecordedFolder(folder.path, folder.identity, folder.madeAfter))
            RemoveQuietly(folder.record);
}

}  // namespace dorvane
