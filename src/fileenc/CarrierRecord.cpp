#include "fileenc/CarrierRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>

#include "core/RecordPaths.h"
#include "core/RecordsAside.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "crypto/Sha256.h"
#include "fileenc/ArchiveFormat.h"
#include "platform/FileSystem.h"
#include "platform/Hex.h"
#include "platform/KillPoint.h"
#include "platform/RuntimeError.h"
#include "platform/SecureRandom.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

constexpr std::string_view FirstLine = "DORVANE CARRIER 2\n";
// An earlier version's record: the same without the fingerprint.
constexpr std::string_view OlderFirstLine = "DORVANE CARRIER 1\n";
constexpr std::string_view RecordPrefix = "carrier-";
constexpr std::string_view RecordSuffix = ".rec";
constexpr std::string_view RecordLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t RecordRandomLength = 12;
constexpr int RecordAttempts = 16;
constexpr long NanosecondsPerSecond = 1000000000L;
// The record is a few numbers and a path.
constexpr std::size_t LongestRecord = 64 * 1024;
// A trailer is a verifier and a few bytes.
constexpr std::int64_t LongestTrailer = 64 * 1024;
constexpr std::size_t DigestLength = 32;
// How much of the carrier's own end the record fingerprints: enough that no other file of the
// same identity and length passes for it, little enough to read at once.
constexpr std::int64_t OwnTailBytes = 64 * 1024;

// Lower-case hexadecimal digits of a digest, taken off the front of text.
bool ParseDigest(std::string_view& text, std::string& digest) {
    if (text.size() < 2 * DigestLength) return false;
    digest.clear();
    for (std::size_t i = 0; i < DigestLength; ++i) {
        const int high = HexDigitValue(text[2 * i]), low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        digest += static_cast<char>(high * 16 + low);
    }
    text.remove_prefix(2 * DigestLength);
    return true;
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) ThrowErrno(errno, "getcwd");
    std::string absolute = cwd;
    ::free(cwd);
    if (absolute.back() != '/') absolute += '/';
    return absolute + path;
}

template <typename T>
bool ParseNumber(std::string_view& text, T& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(at - text.data()));
    return true;
}

bool ParseSeparator(std::string_view& text, char separator) {
    if (text.empty() || text.front() != separator) return false;
    text.remove_prefix(1);
    return true;
}

bool ValidTime(const timespec& time) {
    return time.tv_nsec >= 0 && time.tv_nsec < NanosecondsPerSecond;
}

// The birth time of an open file, when the file system keeps one.
std::optional<timespec> BirthOf(int fd) {
    struct statx info {};
    if (SysStatx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &info) != 0 || (info.stx_mask & STATX_BTIME) == 0)
        return std::nullopt;
    return timespec{static_cast<time_t>(info.stx_btime.tv_sec), static_cast<long>(info.stx_btime.tv_nsec)};
}

bool SameFile(int fd, const struct stat& info, const CarrierSnapshot& carrier) {
    if (!S_ISREG(info.st_mode) || info.st_dev != carrier.Device || info.st_ino != carrier.Inode) return false;
    if (!carrier.HasBirth) return true;
    const std::optional<timespec> birth = BirthOf(fd);
    return birth && birth->tv_sec == carrier.Birth.tv_sec && birth->tv_nsec == carrier.Birth.tv_nsec;
}

// Whether the file is the carrier with all that was to be appended, ending with the very trailer
// written: the writer puts the trailer in place before the body, so a carrier stopped anywhere in
// its body has it, and a file that was changed since has not.
bool EndsWithOwnTrailer(const FileHandle& file, std::int64_t size, const CarrierSnapshot& carrier) {
    if (size != carrier.Length + carrier.Appended) return false;
    const std::string trailer =
        file.ReadAt(size - carrier.TrailerLength, static_cast<std::size_t>(carrier.TrailerLength));
    return static_cast<std::int64_t>(trailer.size()) == carrier.TrailerLength &&
           Sha256(trailer) == carrier.TrailerDigest;
}

// Reads through file leave the access time as it is where the system lets them (the owner's
// files): a carrier the start-up leaves alone, or one a kill stops before its record is whole, keeps
// the time it had.
void KeepAccessTime(const FileHandle& file) {
    const int flags = ::fcntl(file.Fd(), F_GETFL);
    if (flags >= 0) ::fcntl(file.Fd(), F_SETFL, flags | O_NOATIME);
}

// Whether the carrier's own last bytes (up to OwnTailBytes of them, before anything appended) are
// still the ones recorded.
bool EndsAsRecorded(const FileHandle& file, const CarrierSnapshot& carrier) {
    const std::int64_t length = std::min(carrier.Length, OwnTailBytes);
    const std::string tail = file.ReadAt(carrier.Length - length, static_cast<std::size_t>(length));
    return static_cast<std::int64_t>(tail.size()) == length && Sha256(tail) == carrier.OwnTailDigest;
}

// The mode to give back: only the owner's write bit the writer added goes again. No other bit is
// ever set, whatever the record says.
mode_t ModeToGiveBack(mode_t now, const CarrierSnapshot& carrier) {
    return (carrier.Mode & S_IWUSR) != 0 ? now : (now & ~static_cast<mode_t>(S_IWUSR));
}

// Gives the carrier back as recorded when it is still the same file; true when it did.
// Cuts the file back to the carrier's own length, through a descriptor that is still the carrier.
bool CutBack(const FileHandle& file, mode_t mode, const CarrierSnapshot& carrier) {
    if ((mode & S_IWUSR) == 0 && SysFchmod(file.Fd(), mode | S_IWUSR) != 0)
        ThrowErrno(errno, "chmod " + carrier.Path);
    FileHandle writable = FileHandle::Open(carrier.Path, FileHandle::Mode::ReadWrite);
    struct stat again;
    if (SysFstat(writable.Fd(), &again) != 0) ThrowErrno(errno, "fstat " + carrier.Path);
    if (!SameFile(writable.Fd(), again, carrier)) return false;
    writable.Truncate(carrier.Length);
    writable.Sync();
    writable.Close();
    return true;
}

bool RestoreCarrierFile(const CarrierSnapshot& carrier) {
    // Opened for reading first: a read-only carrier that was not touched yet needs no write access.
    const FileHandle file = FileHandle::Open(carrier.Path, FileHandle::Mode::Read);
    struct stat info;
    if (SysFstat(file.Fd(), &info) != 0) ThrowErrno(errno, "fstat " + carrier.Path);
    // Only the very file recorded, its own last bytes as they were, and after them nothing or all
    // that was to be appended: any other file is left as it is.
    KeepAccessTime(file);
    if (!SameFile(file.Fd(), info, carrier) || !EndsAsRecorded(file, carrier)) return false;
    if (info.st_size != carrier.Length && !EndsWithOwnTrailer(file, info.st_size, carrier)) return false;
    const mode_t mode = info.st_mode & 07777;
    if (info.st_size != carrier.Length && !CutBack(file, mode, carrier)) return false;
    if (SysFchmod(file.Fd(), ModeToGiveBack(mode, carrier)) != 0) ThrowErrno(errno, "chmod " + carrier.Path);
    const timespec times[2] = {carrier.Access, carrier.Modification};
    if (SysFutimens(file.Fd(), times) != 0) ThrowErrno(errno, "set times of " + carrier.Path);
    if (SysFsync(file.Fd()) != 0) ThrowErrno(errno, "fsync " + carrier.Path);
    return true;
}

// Why a record of ours cannot name this carrier, or nothing when it can.
const char* ForeignCarrier(const CarrierSnapshot& carrier) {
    if (!IsCleanAbsolutePath(carrier.Path)) return NamesForeignPath;
    if ((carrier.Mode & ~static_cast<mode_t>(0777)) != 0) return "NAMES MODE BITS Dorvane NEVER RECORDS";
    // Nothing in it tells its carrier from another file of the same identity that happens to end
    // as an archive would: it is never acted on.
    if (!carrier.HasFingerprint) return "HOLDS NO FINGERPRINT OF WHAT Dorvane APPENDED";
    return nullptr;
}

// The fingerprint after the times: the bytes appended, the trailer's length and its digest; only
// what a writer of ours appends (a trailer within what is appended, and no longer than one is).
bool ParseFingerprint(std::string_view& text, CarrierSnapshot& carrier) {
    if (!ParseSeparator(text, ' ') || !ParseNumber(text, carrier.Appended) || !ParseSeparator(text, ' ') ||
        !ParseNumber(text, carrier.TrailerLength) || !ParseSeparator(text, ' ') ||
        !ParseDigest(text, carrier.TrailerDigest) || !ParseSeparator(text, ' ') ||
        !ParseDigest(text, carrier.OwnTailDigest))
        return false;
    return carrier.TrailerLength >= ArchiveTrailerOverhead && carrier.TrailerLength <= LongestTrailer &&
           carrier.Appended >= carrier.TrailerLength && carrier.Length >= 0 &&
           carrier.Appended <= std::numeric_limits<std::int64_t>::max() - carrier.Length;
}

}  // namespace

std::string CarrierRecordBytes(const CarrierSnapshot& carrier) {
    const std::string_view firstLine = carrier.HasFingerprint ? FirstLine : OlderFirstLine;
    std::string bytes(firstLine);
    for (const long long number :
         {static_cast<long long>(carrier.Device), static_cast<long long>(carrier.Inode),
          static_cast<long long>(carrier.Length), static_cast<long long>(carrier.Mode),
          static_cast<long long>(carrier.HasBirth), static_cast<long long>(carrier.Birth.tv_sec),
          static_cast<long long>(carrier.Birth.tv_nsec), static_cast<long long>(carrier.Access.tv_sec),
          static_cast<long long>(carrier.Access.tv_nsec), static_cast<long long>(carrier.Modification.tv_sec),
          static_cast<long long>(carrier.Modification.tv_nsec)}) {
        if (bytes.size() > firstLine.size()) bytes += ' ';
        bytes += std::to_string(number);
    }
    if (carrier.HasFingerprint)
        bytes += ' ' + std::to_string(carrier.Appended) + ' ' + std::to_string(carrier.TrailerLength) + ' ' +
                 HexText(carrier.TrailerDigest) + ' ' + HexText(carrier.OwnTailDigest);
    bytes += '\n';
    bytes += carrier.Path;
    return bytes;
}

std::optional<CarrierSnapshot> ParseCarrierRecord(const std::string& bytes) {
    std::string_view text = bytes;
    CarrierSnapshot carrier;
    carrier.HasFingerprint = text.starts_with(FirstLine);
    if (!carrier.HasFingerprint && !text.starts_with(OlderFirstLine)) return std::nullopt;
    text.remove_prefix((carrier.HasFingerprint ? FirstLine : OlderFirstLine).size());
    unsigned long long device = 0;
    unsigned long long inode = 0;
    unsigned int mode = 0;
    unsigned int hasBirth = 0;
    if (!ParseNumber(text, device) || !ParseSeparator(text, ' ') || !ParseNumber(text, inode) ||
        !ParseSeparator(text, ' ') || !ParseNumber(text, carrier.Length) || !ParseSeparator(text, ' ') ||
        !ParseNumber(text, mode) || !ParseSeparator(text, ' ') || !ParseNumber(text, hasBirth) ||
        !ParseSeparator(text, ' ') || !ParseNumber(text, carrier.Birth.tv_sec) ||
        !ParseSeparator(text, ' ') || !ParseNumber(text, carrier.Birth.tv_nsec) ||
        !ParseSeparator(text, ' ') || !ParseNumber(text, carrier.Access.tv_sec) ||
        !ParseSeparator(text, ' ') || !ParseNumber(text, carrier.Access.tv_nsec) ||
        !ParseSeparator(text, ' ') || !ParseNumber(text, carrier.Modification.tv_sec) ||
        !ParseSeparator(text, ' ') || !ParseNumber(text, carrier.Modification.tv_nsec))
        return std::nullopt;
    if (carrier.HasFingerprint && !ParseFingerprint(text, carrier)) return std::nullopt;
    if (!ParseSeparator(text, '\n')) return std::nullopt;
    if (device > std::numeric_limits<dev_t>::max() || inode > std::numeric_limits<ino_t>::max() ||
        carrier.Length < 0 || mode > 07777 || hasBirth > 1 || !ValidTime(carrier.Birth) ||
        !ValidTime(carrier.Access) || !ValidTime(carrier.Modification))
        return std::nullopt;
    // One path, nothing that a file name cannot hold; whether it is one a writer of ours records is
    // judged by the repair, which sets aside a record naming another.
    if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
    carrier.Device = static_cast<dev_t>(device);
    carrier.Inode = static_cast<ino_t>(inode);
    carrier.Mode = static_cast<mode_t>(mode);
    carrier.HasBirth = hasBirth == 1;
    carrier.Path = std::string(text);
    return carrier;
}

bool IsCarrierRecordName(const std::string& name) {
    const std::string_view view = name;
    if (view.size() != RecordPrefix.size() + RecordRandomLength + RecordSuffix.size()) return false;
    if (!view.starts_with(RecordPrefix) || !view.ends_with(RecordSuffix)) return false;
    return view.substr(RecordPrefix.size(), RecordRandomLength).find_first_not_of(RecordLetters) ==
           std::string_view::npos;
}

CarrierRecord CarrierRecord::Write(const std::string& workFolder, const std::string& carrierPath,
                                   std::int64_t bodyLength,
                                   const std::function<std::string(std::int64_t start)>& trailerAt) {
    CarrierRecord record;
    record.folder_ = workFolder;
    CarrierSnapshot& carrier = record.carrier_;
    carrier.Path = AbsolutePath(carrierPath);
    // Taken from the open file, so that every field is of one and the same file.
    const FileHandle file = FileHandle::Open(carrier.Path, FileHandle::Mode::Read);
    struct stat info;
    if (SysFstat(file.Fd(), &info) != 0) ThrowErrno(errno, "fstat " + carrier.Path);
    if (const std::optional<timespec> birth = BirthOf(file.Fd())) {
        carrier.HasBirth = true;
        carrier.Birth = *birth;
    }
    carrier.Device = info.st_dev;
    carrier.Inode = info.st_ino;
    carrier.Length = info.st_size;
    carrier.Mode = info.st_mode & 0777;
    carrier.Access = info.st_atim;
    carrier.Modification = info.st_mtim;
    const std::string trailer = trailerAt(carrier.Length + 1);
    carrier.HasFingerprint = true;
    carrier.TrailerLength = static_cast<std::int64_t>(trailer.size());
    carrier.Appended = bodyLength + carrier.TrailerLength;
    carrier.TrailerDigest = Sha256(trailer);
    KeepAccessTime(file);
    const std::int64_t tailLength = std::min(carrier.Length, OwnTailBytes);
    const std::string tail = file.ReadAt(carrier.Length - tailLength, static_cast<std::size_t>(tailLength));
    if (static_cast<std::int64_t>(tail.size()) != tailLength)
        throw RuntimeError(ErrPathFileAccess, carrier.Path + " changed while it was read");
    carrier.OwnTailDigest = Sha256(tail);

    const std::string bytes = CarrierRecordBytes(carrier);
    FileHandle recordFile;
    for (int attempt = 0; !recordFile.IsOpen(); ++attempt) {
        record.path_ = workFolder + std::string(RecordPrefix) +
                       SecureRandomText(RecordLetters, RecordRandomLength) + std::string(RecordSuffix);
        try {
            recordFile = FileHandle::Open(record.path_, FileHandle::Mode::CreateExclusive);
        } catch (const RuntimeError& e) {
            if (e.Number() != ErrFileAlreadyExists || attempt >= RecordAttempts) throw;
        }
    }
    try {
        recordFile.Append(bytes);
        recordFile.Sync();
        recordFile.Close();
        FsyncDirectory(workFolder);
    } catch (...) {
        // Any error: no record of a cut that will not happen is left.
        recordFile = FileHandle();
        try {
            UnlinkFile(record.path_);
        } catch (const RuntimeError&) {
        }
        throw;
    }
    KillPoint("carrier.recorded");
    return record;
}

void CarrierRecord::Remove() {
    if (path_.empty()) return;
    UnlinkFile(path_);
    path_.clear();
    FsyncDirectory(folder_);
}

void SyncCarrier(const std::string& carrierPath) {
    FileHandle file = FileHandle::Open(carrierPath, FileHandle::Mode::Read);
    file.Sync();
    file.Close();
}

int RepairInterruptedCarriers(State& st) {
    const std::string& workFolder = PathsOf(st).TempDir;
    const std::vector<DirEntry> entries = ListDirectoryOrNothing(workFolder);
    int restored = 0;
    for (const DirEntry& entry : entries) {
        // Not only regular files: anything under a record's name is judged, and set aside.
        if (!IsCarrierRecordName(entry.name)) continue;
        const std::string recordPath = workFolder + entry.name;
        try {
            const std::optional<std::string> bytes = ReadTrustedRecord(st, recordPath, LongestRecord + 1);
            if (!bytes) continue;
            const std::optional<CarrierSnapshot> carrier =
                bytes->size() <= LongestRecord ? ParseCarrierRecord(*bytes) : std::nullopt;
            if (carrier) {
                if (const char* why = ForeignCarrier(*carrier)) {
                    SetRecordAside(st, recordPath, why);
                    continue;
                }
            }
            // The carrier may be gone, renamed or replaced since: then it is no longer ours to cut.
            if (carrier && RestoreCarrierFile(*carrier)) ++restored;
        } catch (const RuntimeError&) {
        }
        try {
            UnlinkFile(recordPath);
            FsyncDirectory(workFolder);
        } catch (const RuntimeError&) {
        }
    }
    return restored;
}

}  // namespace dorvane
