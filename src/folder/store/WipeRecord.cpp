#include "folder/store/WipeRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <exception>
#include <iterator>
#include <sstream>
#include <unordered_map>

#include "core/RecordPaths.h"
#include "core/RecordsAside.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "platform/FileSystem.h"
#include "platform/Hex.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

// The first line; a record of another layout is not read.
constexpr const char* Heading = "Dorvane wipe record 1";
// Why a record of another layout, or one cut short, is set aside.
constexpr const char* NotReadForm = "IS NOT IN A FORM Dorvane READS";
// The record lists every file of a folder; it is read whole.
constexpr std::size_t MaxRecordSize = std::size_t{1} << 31;
// Paths are bytes, newlines included: written in hexadecimal.
void AppendHex(std::string& out, const std::string& bytes) {
    out += '=';  // never an empty field
    out += HexText(bytes);
}

std::string Hex(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2 + 1);
    AppendHex(out, bytes);
    return out;
}

template <typename Number>
void AppendNumber(std::string& out, Number number) {
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    out.append(digits, end);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Unhex(const std::string& text, std::string& bytes) {
    if (text.empty() || text[0] != '=' || text.size() % 2 != 1) return false;
    bytes.clear();
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 1; i < text.size(); i += 2) {
        const int high = HexValue(text[i]), low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

std::string Relative(const std::string& root, const std::string& path) {
    if (path == root) return {};
    return path.substr(root.size() + 1);
}

std::string Below(const std::string& folder, const std::string& relative) {
    return relative.empty() ? folder : folder + "/" + relative;
}

bool IsZero(const timespec& t) {
    return t.tv_sec == 0 && t.tv_nsec == 0;
}

// A birth time is written after a line's older fields, which older versions read alone, and only
// where there is one.
void AppendBirthFields(std::string& out, const timespec& birth) {
    if (IsZero(birth)) return;
    out += ' ';
    AppendNumber(out, birth.tv_sec);
    out += ' ';
    AppendNumber(out, birth.tv_nsec);
}

// The line of one file, as WipeRecordFileLine gives it.
void AppendFileLine(std::string& out, const WipeRecordFile& f) {
    out += "file ";
    AppendHex(out, f.relative);
    out += ' ';
    AppendNumber(out, f.device);
    out += ' ';
    AppendNumber(out, f.inode);
    out += ' ';
    AppendNumber(out, f.size);
    out += ' ';
    AppendNumber(out, f.mtime.tv_sec);
    out += ' ';
    AppendNumber(out, f.mtime.tv_nsec);
    AppendBirthFields(out, f.birth);
    out += '\n';
}

// The birth time after a line's older fields, if any; false for one cut in two.
bool ReadBirth(std::istringstream& fields, timespec& birth) {
    long long seconds = 0;
    long nanoseconds = 0;
    if (!(fields >> seconds)) return true;
    if (!(fields >> nanoseconds) || nanoseconds < 0 || nanoseconds >= 1000000000) return false;
    birth = {static_cast<time_t>(seconds), nanoseconds};
    return true;
}

// "drive": the directory's inode, which older versions read alone, then what tells its file system.
std::string DriveLine(const DriveIdentity& d) {
    std::string line = "drive " + std::to_string(d.inode);
    if (d.type == 0) return line + '\n';
    return line + ' ' + std::to_string(d.birth.tv_sec) + ' ' + std::to_string(d.birth.tv_nsec) + ' ' +
           std::to_string(d.type) + ' ' + std::to_string(d.fsid) + ' ' + Hex(d.uuid) + '\n';
}

bool ReadDrive(std::istringstream& fields, DriveIdentity& d) {
    if (!(fields >> d.inode)) return false;
    long long seconds = 0;
    std::string uuid;
    if (!(fields >> seconds)) return true;
    if (!(fields >> d.birth.tv_nsec >> d.type >> d.fsid >> uuid) || !Unhex(uuid, d.uuid) || d.type == 0)
        return false;
    d.birth.tv_sec = static_cast<time_t>(seconds);
    return true;
}

// "data": the data file the close wrote, and what proves it that one.
std::string DataLine(const ClosedDataFile& d) {
    return "data " + Hex(d.path) + ' ' + std::to_string(d.size) + ' ' + std::to_string(d.inode) + ' ' +
           std::to_string(d.birth.tv_sec) + ' ' + std::to_string(d.birth.tv_nsec) + ' ' + Hex(d.digest) +
           '\n';
}

bool ReadData(std::istringstream& fields, ClosedDataFile& d) {
    std::string path, digest;
    long long seconds = 0;
    if (!(fields >> path >> d.size >> d.inode >> seconds >> d.birth.tv_nsec >> digest) ||
        !Unhex(path, d.path) || !Unhex(digest, d.digest) || d.path.empty() || d.size < 0)
        return false;
    d.birth.tv_sec = static_cast<time_t>(seconds);
    return true;
}

// Appended to one string sized ahead: a record lists every file of a folder, and a string that
// grows is copied into fresh memory each time it doubles.
std::string Text(const WipeRecord& r) {
    std::size_t size = 512 + 2 * (r.root.size() + r.work.size() + r.base.size());
    for (const WipeRecordDir& d : r.dirs) size += 64 + 2 * d.relative.size();
    for (const WipeRecordFile& f : r.files) size += 128 + 2 * f.relative.size();
    std::string out;
    out.reserve(size);
    out += Heading;
    out += "\nbase ";
    AppendHex(out, r.base);
    out += "\nstandard ";
    AppendNumber(out, r.standard);
    out += "\nroot ";
    AppendHex(out, r.root);
    out += ' ';
    AppendNumber(out, r.device);
    out += ' ';
    AppendNumber(out, r.inode);
    AppendBirthFields(out, r.birth);
    out += "\nwork ";
    AppendHex(out, r.work);
    out += '\n';
    if (r.drive) out += DriveLine(*r.drive);
    if (r.data) out += DataLine(*r.data);
    if (r.deleting) out += "deleting\n";
    for (const WipeRecordDir& d : r.dirs) {
        out += "dir ";
        AppendHex(out, d.relative);
        out += ' ';
        AppendNumber(out, d.inode);
        AppendBirthFields(out, d.birth);
        out += '\n';
    }
    for (const WipeRecordFile& f : r.files) AppendFileLine(out, f);
    out += "end\n";
    return out;
}

std::optional<WipeRecord> Parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != Heading) return std::nullopt;
    WipeRecord r;
    bool ended = false;
    while (std::getline(lines, line)) {
        // A line the last wipe was writing when it was stopped has no end.
        if (lines.eof()) break;
        std::istringstream fields(line);
        std::string kind, hex;
        fields >> kind;
        if (ended) {
            std::size_t index = 0;
            if (kind == "begun" && (fields >> index) && index < r.files.size())
                r.overwriteBegun.insert(index);
            continue;
        }
        if (kind == "end") {
            ended = true;
        } else if (kind == "base") {
            if (!(fields >> hex) || !Unhex(hex, r.base)) return std::nullopt;
        } else if (kind == "standard") {
            if (!(fields >> r.standard)) return std::nullopt;
        } else if (kind == "root") {
            if (!(fields >> hex >> r.device >> r.inode) || !Unhex(hex, r.root) || !ReadBirth(fields, r.birth))
                return std::nullopt;
        } else if (kind == "deleting") {
            r.deleting = true;
        } else if (kind == "drive") {
            if (!ReadDrive(fields, r.drive.emplace())) return std::nullopt;
        } else if (kind == "data") {
            if (!ReadData(fields, r.data.emplace())) return std::nullopt;
        } else if (kind == "work") {
            if (!(fields >> hex) || !Unhex(hex, r.work)) return std::nullopt;
        } else if (kind == "dir") {
            WipeRecordDir d;
            if (!(fields >> hex >> d.inode) || !Unhex(hex, d.relative) || !ReadBirth(fields, d.birth))
                return std::nullopt;
            r.dirs.push_back(std::move(d));
        } else if (kind == "file") {
            std::optional<WipeRecordFile> f = ParseWipeRecordFileLine(line);
            if (!f) return std::nullopt;
            r.files.push_back(std::move(*f));
        } else {
            return std::nullopt;
        }
    }
    // Whether the paths are of ours is judged by the reader, which sets aside a record naming others.
    if (!ended || r.dirs.empty() || r.root.empty() || r.work.empty()) return std::nullopt;
    return r;
}

// A record of ours names a folder on a drive, the work name of ours beside it, paths below it and
// a data file's base: nothing else. The drive is the Private Folder drive set now, or the one the
// record was written for when it tells that drive from any other (the setting may have changed
// since; the record is followed only on that very drive).
bool NamesOwnPaths(const State& st, const WipeRecord& r) {
    // A deletion's record names no data file.
    const bool base = r.deleting ? r.base.empty() : IsFolderFileBase(r.base);
    const std::string drive = DriveOfRecordedPath(r.root);
    const bool onDriveSet = IsFolderOnDrive(st, r.root) && IsWipeWorkPath(st, r.work);
    const bool onOwnDrive = r.drive && TellsDriveApart(*r.drive) && IsFolderOnDriveAt(drive, r.root) &&
                            IsWipeWorkPathAt(drive, r.work);
    if (!(onDriveSet || onOwnDrive) || !base) return false;
    const auto below = [](const auto& entry) { return IsRelativeBelow(entry.relative); };
    return std::all_of(r.dirs.begin(), r.dirs.end(), below) &&
           std::all_of(r.files.begin(), r.files.end(), below);
}

// The folders a record's bytes name, as far as they can be read, for the note of a record set
// aside: they may still hold plain copies.
std::string PointsTo(const std::string& text) {
    std::istringstream lines(text);
    std::string line, root, work;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind, hex;
        fields >> kind >> hex;
        if (kind == "root") Unhex(hex, root);
        if (kind == "work") Unhex(hex, work);
    }
    return MayHoldPlainCopiesNote({root, work});
}

}  // namespace

std::string DriveRecordLine(const DriveIdentity& drive) {
    return DriveLine(drive);
}

std::optional<DriveIdentity> ParseDriveRecordLine(const std::string& line) {
    std::istringstream fields(line);
    std::string kind;
    DriveIdentity drive;
    if (!(fields >> kind) || kind != "drive" || !ReadDrive(fields, drive)) return std::nullopt;
    return drive;
}

std::string DriveOfRecordedPath(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
}

std::string WipeRecordFileLine(const WipeRecordFile& f) {
    std::string line;
    AppendFileLine(line, f);
    return line;
}

std::optional<WipeRecordFile> ParseWipeRecordFileLine(const std::string& line) {
    std::istringstream fields(line);
    std::string kind, hex;
    WipeRecordFile f;
    if (!(fields >> kind >> hex >> f.device >> f.inode >> f.size >> f.mtime.tv_sec >> f.mtime.tv_nsec) ||
        kind != "file" || !Unhex(hex, f.relative) || !ReadBirth(fields, f.birth))
        return std::nullopt;
    return f;
}

std::string WipeRecordPath(const State& st) {
    return PathsOf(st).WinDir + "/Dorvane.wipe";
}

WipeRecord MakeWipeRecord(const FolderTree& tree, const std::string& base, int standard,
                          const std::string& work) {
    WipeRecord r;
    r.base = base;
    r.standard = standard;
    r.root = tree.Root();
    r.work = work;
    errno = 0;
    r.drive = DriveIdentityOf(tree.drive);
    if (!r.drive) ThrowErrno(errno != 0 ? errno : ENOTDIR, "statx " + tree.drive);
    r.dirs.reserve(tree.dirs.size());
    r.files.reserve(tree.files.size());
    for (const std::string& dir : tree.dirs) {
        struct statx info {};
        if (SysStatx(AT_FDCWD, dir.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &info) != 0)
            ThrowErrno(errno, "statx " + dir);
        timespec birth{};
        if ((info.stx_mask & STATX_BTIME) != 0)
            birth = {static_cast<time_t>(info.stx_btime.tv_sec), static_cast<long>(info.stx_btime.tv_nsec)};
        if (dir == r.root) {
            r.device = makedev(info.stx_dev_major, info.stx_dev_minor);
            r.inode = info.stx_ino;
            r.birth = birth;
        }
        r.dirs.push_back({Relative(r.root, dir), info.stx_ino, birth});
    }
    for (const FolderTreeFile& f : tree.files)
        r.files.push_back({Relative(r.root, f.path), f.device, f.inode, f.size, f.mtime, f.birth});
    return r;
}

FolderTree TreeUnderWorkName(const WipeRecord& record) {
    FolderTree tree;
    const std::size_t slash = record.work.rfind('/');
    tree.drive = record.work.substr(0, slash + 1);
    tree.name = record.work.substr(slash + 1);
    tree.device = record.device;
    std::unordered_map<std::string, int> dirNumber;  // 1-based, the first of equal paths
    tree.dirs.reserve(record.dirs.size());
    tree.files.reserve(record.files.size());
    for (const WipeRecordDir& d : record.dirs) {
        tree.dirs.push_back(Below(record.work, d.relative));
        dirNumber.emplace(tree.dirs.back(), static_cast<int>(tree.dirs.size()));
    }
    for (std::size_t i = 0; i < record.files.size(); ++i) {
        const WipeRecordFile& f = record.files[i];
        FolderTreeFile file;
        file.path = Below(record.work, f.relative);
        const auto at = dirNumber.find(file.path.substr(0, file.path.rfind('/')));
        file.directory = at == dirNumber.end() ? 0 : at->second;
        file.size = f.size;
        file.device = f.device;
        file.inode = f.inode;
        file.mtime = f.mtime;
        file.birth = f.birth;
        file.overwriteBegun = record.overwriteBegun.count(i) != 0;
        tree.totalBytes += f.size;
        tree.files.push_back(std::move(file));
    }
    return tree;
}

void WriteWipeRecord(const State& st, const WipeRecord& record) {
    ReplaceFileAtomically(WipeRecordPath(st), Text(record));
}

std::optional<WipeRecord> ReadWipeRecord(State& st) {
    return ReadWipeRecord(st, WipeRecordPath(st));
}

std::optional<WipeRecord> ReadWipeRecord(State& st, const std::string& path) {
    struct stat info {};
    if (SysLstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        ThrowErrno(errno, "lstat " + path);
    }
    // One that cannot be read now throws, and stays for a later start.
    const std::optional<std::string> text = ReadTrustedRecord(st, path, MaxRecordSize, PointsTo);
    if (!text) return std::nullopt;
    std::optional<WipeRecord> record = Parse(*text);
    if (!record) {
        SetRecordAside(st, path, NotReadForm, PointsTo(*text));
        return std::nullopt;
    }
    if (!NamesOwnPaths(st, *record)) {
        SetRecordAside(st, path, NamesForeignPath, PointsTo(*text));
        return std::nullopt;
    }
    return record;
}

void ForgetWipeRecord(const State& st) {
    const std::string path = WipeRecordPath(st);
    if (PathExists(path)) UnlinkFile(path);
    FsyncDirectory(PathsOf(st).WinDir);
}

WipeJournal::WipeJournal(const State& st)
    : file_(FileHandle::Open(WipeRecordPath(st), FileHandle::Mode::ReadWrite)) {}

void WipeJournal::OverwriteBegins(const std::vector<std::size_t>& indexes) {
    // One write and one flush for a whole batch; a line cut short by a kill is not read.
    std::string lines;
    for (const std::size_t index : indexes) lines += "begun " + std::to_string(index) + "\n";
    file_.Append(lines);
    file_.SyncData();
}

}  // namespace dorvane
