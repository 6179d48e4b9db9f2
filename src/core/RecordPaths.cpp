#include "core/RecordPaths.h"

#include <algorithm>

#include "core/RecordFields.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "platform/FileSystem.h"

namespace dorvane {

namespace {

constexpr std::string_view LowerAndDigits = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view LettersAndDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t WorkRandomLength = 12;

bool AllOf(std::string_view text, std::string_view alphabet) {
    return text.find_first_not_of(alphabet) == std::string_view::npos;
}

// Every "/"-separated component is a plain name.
bool PlainComponents(std::string_view path) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (!IsPlainName(std::string(part))) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::string WithoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The name after the drive, when path is the drive and one plain name.
bool NameOnDrive(std::string drive, const std::string& path, std::string& name) {
    if (drive.empty() || drive.front() != '/') return false;
    if (drive.back() != '/') drive += '/';
    if (!IsCleanAbsolutePath(drive.size() > 1 ? drive.substr(0, drive.size() - 1) : drive)) return false;
    if (path.size() <= drive.size() || path.compare(0, drive.size(), drive) != 0) return false;
    name = path.substr(drive.size());
    return IsPlainName(name);
}

}  // namespace

bool IsCleanAbsolutePath(std::string_view path) {
    if (path == "/") return true;
    return path.size() > 1 && path.front() == '/' && PlainComponents(path.substr(1));
}

bool IsFolderOnDrive(const State& st, const std::string& path) {
    std::string name;
    return NameOnDrive(SettingsOf(st).PrivateFolderDrive, path, name);
}

bool IsFolderOnDriveAt(const std::string& drive, const std::string& path) {
    std::string name;
    return NameOnDrive(drive, path, name);
}

bool IsStagingFolderPath(const State& st, const std::string& path) {
    return IsStagingFolderPathAt(SettingsOf(st).PrivateFolderDrive, path);
}

bool IsStagingFolderPathAt(const std::string& drive, const std::string& path) {
    std::string name;
    constexpr std::string_view Tag = ".opening-";
    constexpr std::size_t RandomLength = 6;
    if (!NameOnDrive(drive, path, name) || name.size() < Tag.size() + RandomLength) return false;
    const std::size_t tag = name.size() - RandomLength - Tag.size();
    return name.compare(tag, Tag.size(), Tag) == 0 &&
           AllOf(name.substr(tag + Tag.size()), LettersAndDigits) &&
           (tag == 0 || (name.front() == '.' && tag > 1));
}

bool IsWipeWorkPath(const State& st, const std::string& path) {
    return IsWipeWorkPathAt(SettingsOf(st).PrivateFolderDrive, path);
}

bool IsWipeWorkPathAt(const std::string& drive, const std::string& path) {
    std::string name;
    constexpr std::string_view Prefix = ".dorvane-", Suffix = ".wipe";
    return NameOnDrive(drive, path, name) &&
           name.size() == Prefix.size() + WorkRandomLength + Suffix.size() && name.starts_with(Prefix) &&
           name.ends_with(Suffix) && AllOf(name.substr(Prefix.size(), WorkRandomLength), LowerAndDigits);
}

bool IsRelativeBelow(std::string_view path) {
    return path.empty() || (path.front() != '/' && PlainComponents(path));
}

bool IsEncryptedFilesLocation(const State& st, const std::string& folder) {
    const std::string location = WithoutTrailingSlash(SettingsOf(st).PrivateFolderLocation);
    return !location.empty() && IsCleanAbsolutePath(location) && WithoutTrailingSlash(folder) == location;
}

bool IsFolderFileBase(std::string_view text) {
    if (text.size() != 10 || text.front() != '(' || text.back() != ')') return false;
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] < 'a' || text[i] > 'z') return false;
    return true;
}

bool IsSessionFileName(const std::string& name) {
    return name.size() == 14 && name.front() == '(' && name[9] == ')' && name[10] == '.' && IsPlainName(name);
}

namespace {

// The names a deletion outside the data folder stands a file in for: a data, session, kept faulty
// or parked file ("(" eight letters ")." three characters), a disk backup ("(" eight letters
// ").H.bak") and a restore put together in the location ("(" eight letters ").dat.restoring").
constexpr std::size_t StandInLengths[] = {14, 16, 24};

// A data or session file's name, or a disk backup's: what a copy is made for.
bool IsCopiedName(std::string_view name) {
    return (IsSessionFileName(std::string(name)) && IsFolderFileBase(name.substr(0, 10))) ||
           (name.size() == 16 && IsFolderFileBase(name.substr(0, 10)) && name.substr(10) == ".H.bak");
}

// A piece of a backup set: "(" eight letters ")." four or more digits ".F.bak".
bool IsFloppyPieceName(std::string_view name) {
    constexpr std::string_view Suffix = ".F.bak";
    if (name.size() < 10 + 1 + 4 + Suffix.size() || !IsFolderFileBase(name.substr(0, 10)) ||
        name[10] != '.' || !name.ends_with(Suffix))
        return false;
    return AllOf(name.substr(11, name.size() - 11 - Suffix.size()), "0123456789");
}

// A work file a RecordedWorkFile makes, by its name: the stem it is given, then twelve random
// lower-case letters or digits (and ".tmp" for the two whose stem is fixed).
bool IsMadeWorkFileName(std::string_view name) {
    for (const std::string_view prefix : {std::string_view(".dorvane-"), std::string_view("~")}) {
        constexpr std::string_view Suffix = ".tmp";
        if (name.size() == prefix.size() + WorkRandomLength + Suffix.size() && name.starts_with(prefix) &&
            name.ends_with(Suffix) && AllOf(name.substr(prefix.size(), WorkRandomLength), LowerAndDigits))
            return true;
    }
    if (name.size() <= WorkRandomLength ||
        !AllOf(name.substr(name.size() - WorkRandomLength), LowerAndDigits))
        return false;
    const std::string_view stem = name.substr(0, name.size() - WorkRandomLength);
    constexpr std::string_view Restore = ".restore", Restoring = ".dat.restoring-", Piece = ".";
    if (stem.ends_with(Restore)) return IsCopiedName(stem.substr(0, stem.size() - Restore.size()));
    if (stem.ends_with(Restoring))
        return stem.size() == 10 + Restoring.size() && IsFolderFileBase(stem.substr(0, 10));
    return stem.ends_with(Piece) && IsFloppyPieceName(stem.substr(0, stem.size() - Piece.size()));
}

}  // namespace

RecordedWorkPath RecordedWorkPathOf(const State& st, const std::string& path) {
    if (!IsCleanAbsolutePath(path) || path == "/") return RecordedWorkPath::Foreign;
    const std::string name = path.substr(path.rfind('/') + 1);
    if (IsMadeWorkFileName(name)) return RecordedWorkPath::Made;
    if (!AllOf(name, LettersAndDigits)) return RecordedWorkPath::Foreign;
    // In the data folder any of its files may be deleted under a stand-in of its length; anywhere
    // else only the location's files and the backups are.
    if (DirectoryOfFile(path) == WithoutTrailingSlash(PathsOf(st).WinDir)) return RecordedWorkPath::StandIn;
    for (const std::size_t length : StandInLengths)
        if (name.size() == length) return RecordedWorkPath::StandIn;
    return RecordedWorkPath::Foreign;
}

}  // namespace dorvane
