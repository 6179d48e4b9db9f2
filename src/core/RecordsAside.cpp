/*
 * Reads the start-up's records only when they pass the trust checks, and sets aside or leaves the
 * ones that do not. Each such file becomes one line in ProcessOf(st).RecordsSetAside, which
 * TellRecordsSetAside later shows in a single box and then clears. Trust comes from ReadRecordFile
 * or DistrustOf. A file that passes is still downgraded to FolderWasOpen when its folder is WinDir
 * or TempDir and that folder's WasOpen flag is set.
 */
#include "core/RecordsAside.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/VisibleName.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "platform/FileSystem.h"
#include "platform/RecordTrust.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

// Shared reason text that callers pass as why to SetRecordAside.
const char* const NamesForeignPath = "NAMES A PATH Dorvane DOES NOT MAKE";

namespace {

// A box stays readable: the rest is counted.
constexpr std::size_t MostNamed = 12;

// Only queues the line, keeping its order; nothing reaches the user until TellRecordsSetAside.
void Note(State& st, const std::string& line) {
    ProcessOf(st).RecordsSetAside.push_back(line);
}

// What a record not trusted holds at its start, to name what it points to: a regular file only,
// never followed, never waited on; "" when it cannot be read.
std::string BytesOfUntrusted(const std::string& path) {
    constexpr std::size_t Most = 65536;  // the folders come first in every record
    // The type is checked on the opened descriptor rather than on the path, so the file whose
    // bytes are read is the one found to be regular.
    const int fd = SysOpen(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::string bytes;
    struct stat info {};
    if (SysFstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.resize(Most);
        // One read only: a short read keeps what came, and a failed read (-1) leaves "".
        const ssize_t got = SysRead(fd, bytes.data(), Most);
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    SysClose(fd);
    return bytes;
}

// A lone "/" is kept, and "/a//" becomes "/a", so either way of writing the setting compares
// equal.
std::string WithoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

// Each folder counts only when its own WasOpen flag is set; a path directly in an open WinDir
// matches, one in a subfolder of it does not.
bool InFolderOpenAtStart(const State& st, const std::string& path) {
    const std::string folder = DirectoryOfFile(path);
    return (PathsOf(st).WinDirWasOpen && folder == WithoutTrailingSlash(PathsOf(st).WinDir)) ||
           (PathsOf(st).TempDirWasOpen && folder == WithoutTrailingSlash(PathsOf(st).TempDir));
}

std::optional<std::string> ReadTrustedRecord(State& st, const std::string& path, std::size_t limit) {
    return ReadTrustedRecord(st, path, limit, nullptr);
}

// pointsTo's argument is evaluated before SetRecordAside runs, so the untrusted bytes are read
// from path while the file is still under its old name.
std::optional<std::string> ReadTrustedRecord(State& st, const std::string& path, std::size_t limit,
                                             RecordPointsTo pointsTo) {
    std::optional<RecordFile> record = ReadRecordFile(path, limit);
    if (!record) return std::nullopt;
    if (record->doubt == Distrust::None && InFolderOpenAtStart(st, path))
        record->doubt = Distrust::FolderWasOpen;
    if (record->doubt != Distrust::None) {
        SetRecordAside(st, path, DistrustText(record->doubt),
                       pointsTo != nullptr ? pointsTo(BytesOfUntrusted(path)) : std::string());
        return std::nullopt;
    }
    return std::move(record->bytes);
}

// Empty entries are skipped: {"/a", "", "/b"} names "/a AND /b" (each through NameInText), and a
// list of only empty entries gives "".
std::string MayHoldPlainCopiesNote(const std::vector<std::string>& folders) {
    std::string named;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        named += (named.empty() ? "" : " AND ") + NameInText(folder);
    }
    if (named.empty()) return {};
    return "\n    IT POINTS TO " + named + ",\n    WHICH MAY STILL HOLD PLAIN COPIES: SEE TO THEM YOURSELF";
}

bool OwnFileOrSetAside(State& st, const std::string& path) {
    struct stat info {};
    // Any lstat failure, not only a missing file, counts as nothing there and lets the caller go
    // on.
    if (SysLstat(path.c_str(), &info) != 0) return true;
    Distrust doubt = DistrustOf(info);
    if (doubt == Distrust::None && InFolderOpenAtStart(st, path)) doubt = Distrust::FolderWasOpen;
    if (doubt == Distrust::None) return true;
    SetRecordAside(st, path, DistrustText(doubt));
    return false;
}

// Unlike OwnFileOrSetAside, this tolerates WritableByOthers, ignores whether the folder was open
// at start, and never renames: the file is only noted.
bool TakeOwnFile(State& st, const std::string& path) {
    struct stat info {};
    if (SysLstat(path.c_str(), &info) != 0) return true;
    // A disk of the user's may show every file writable by all (no modes on it): only the owner and
    // the links count there.
    const Distrust doubt = DistrustOf(info);
    if (doubt == Distrust::None || doubt == Distrust::WritableByOthers) return true;
    Note(st, path + "\n    " + DistrustText(doubt) + ": LEFT WHERE IT IS");
    return false;
}

void SetRecordAside(State& st, const std::string& path, const std::string& why, const std::string& pointsTo) {
    try {
        // The directory is synced after the rename so the new name survives a crash; a
        // RuntimeError from either step is reported as left where it is.
        const std::string aside = RenameAsideUnderFreeName(path, path);
        FsyncDirectory(DirectoryOfFile(path));
        Note(st, path + "\n    " + why + ": SET ASIDE AS " + aside + pointsTo);
    } catch (const RuntimeError&) {
        Note(st, path + "\n    " + why + ": LEFT WHERE IT IS" + pointsTo);
    }
}

// Looks only at the last ".bad": "x.bad" and "x.bad12" match, while ".bad" (at 0) and "x.bad1a" do
// not.
bool IsSetAsideName(const std::string& name) {
    const std::size_t at = name.rfind(".bad");
    return at != std::string::npos && at > 0 &&
           name.find_first_not_of("0123456789", at + 4) == std::string::npos;
}

void TellRecordsSetAside(State& st, Ui& ui) {
    std::vector<std::string>& noted = ProcessOf(st).RecordsSetAside;
    if (noted.empty()) return;
    std::string text =
        "\nWARNING: THESE FILES FOUND BY Dorvane ARE NOT ITS OWN,\nSO NOTHING THEY NAME HAS BEEN "
        "TOUCHED:\n";
    // With 15 notes, 12 are listed and "... AND 3 MORE." follows.
    const std::size_t shown = std::min(noted.size(), MostNamed);
    for (std::size_t i = 0; i < shown; ++i) text += "\n" + noted[i];
    if (noted.size() > shown) text += "\n\n... AND " + std::to_string(noted.size() - shown) + " MORE.";
    // Cleared before the box is shown, so a later call reports only what was noted after this one.
    noted.clear();
    ShowMessage(st, ui, text);
}

}  // namespace dorvane
