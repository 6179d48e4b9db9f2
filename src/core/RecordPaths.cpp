#include "core/RecordPaths.h"

#include <algorithm>

#include "core/RecordFields.h"
#include "core/StateParts.h"
#include "core/state/Settings.h"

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
bool NameOnDrive(const State& st, const std::string& path, std::string& name) {
    std::string drive = SettingsOf(st).PrivateFolderDrive;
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
    return NameOnDrive(st, path, name);
}

bool IsStagingFolderPath(const State& st, const std::string& path) {
    std::string name;
    constexpr std::string_view Tag = ".opening-";
    constexpr std::size_t RandomLength = 6;
    if (!NameOnDrive(st, path, name) || name.size() < Tag.size() + RandomLength) return false;
    const std::size_t tag = name.size() - RandomLength - Tag.size();
    return name.compare(tag, Tag.size(), Tag) == 0 &&
           AllOf(name.substr(tag + Tag.size()), LettersAndDigits) &&
           (tag == 0 || (name.front() == '.' && tag > 1));
}

bool IsWipeWorkPath(const State& st, const std::string& path) {
    std::string name;
    constexpr std::string_view Prefix = ".dorvane-", Suffix = ".wipe";
    return NameOnDrive(st, path, name) && name.size() == Prefix.size() + WorkRandomLength + Suffix.size() &&
           name.starts_with(Prefix) && name.ends_with(Suffix) &&
           AllOf(name.substr(Prefix.size(), WorkRandomLength), LowerAndDigits);
}

bool IsRelativeBelow(std::string_view path) {
    return path.empty() || (path.front() != '/' && PlainComponents(path));
}

bool IsEncryptedFilesLocation(const State& st, const std::string& folder) {
    const std::string location = WithoutTrailingSlash(SettingsOf(st).PrivateFolderLocation);
    return !location.empty() && IsCleanAbsolutePath(location) && WithoutTrailingSlash(folder) == location;
}

bool IsSessionFileName(const std::string& name) {
    return name.size() == 14 && name.front() == '(' && name[9] == ')' && name[10] == '.' && IsPlainName(name);
}

bool IsRecordedWorkFilePath(const std::string& path) {
    if (!IsCleanAbsolutePath(path) || path == "/") return false;
    const std::string name = path.substr(path.rfind('/') + 1);
    if (AllOf(name, LettersAndDigits)) return true;
    // A member extracted beside its place, and a drive's write probe.
    for (const std::string_view prefix : {std::string_view(".dorvane-"), std::string_view("~")}) {
        constexpr std::string_view Suffix = ".tmp";
        if (name.size() == prefix.size() + WorkRandomLength + Suffix.size() && name.starts_with(prefix) &&
            name.ends_with(Suffix) && AllOf(name.substr(prefix.size(), WorkRandomLength), LowerAndDigits))
            return true;
    }
    if (name.size() <= WorkRandomLength) return false;
    const std::string stem = name.substr(0, name.size() - WorkRandomLength);
    return AllOf(name.substr(stem.size()), LowerAndDigits) &&
           (stem.ends_with(".restore") || stem.ends_with(".restoring-") || stem.ends_with(".F.bak."));
}

}  // namespace dorvane
