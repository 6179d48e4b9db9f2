/*
 * Translates between POSIX file status and the program's attribute bits and FILETIME ticks. Modes
 * map to read-only, directory and archive bits, and times convert both ways through
 * FileTimeFromUnix and FileTimeToUnix around the 1601 epoch. Reads use lstat or statx without
 * following links; writes go through utimensat, futimens, fchmod or a /proc descriptor path.
 * FileTimeToSystemTime splits ticks into days and time of day with floor division, so times before
 * 1601 still get a valid date and weekday.
 */
#include "platform/Attributes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

// Rounds toward negative infinity, unlike C++ division: FloorDiv(-7, 2) first gives -3, then -4
// because a remainder is left and the signs differ.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil_from_days).
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    days += 719468;
    // 146097 days make one 400-year Gregorian cycle; floor division keeps eras before 1970 right.
    const std::int64_t era = FloorDiv(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // Month indexes count from March, so index 10 is January; January and February belong to the
    // next civil year, which the year line adds.
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

FileTime FromTimespec(std::int64_t seconds, std::uint32_t nanoseconds) {
    return FileTimeFromUnix(seconds, static_cast<long>(nanoseconds));
}

// Changes the mode of the regular file `fd` refers to. The descriptor is an O_PATH one, so this
// works whatever the file's own permissions, and the name is never looked up again.
int ChmodDescriptor(int fd, mode_t mode) {
    // Reopening through the /proc link reaches the very file fd holds; where /proc is not mounted
    // chmod fails with ENOENT, which the caller checks for.
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    return ::chmod(procPath.c_str(), mode);
}

}  // namespace

long FileAttributesOf(unsigned mode) {
    // Example: a regular file of mode 0444 gives 32 | 1 = 33; a directory of mode 0755 gives 16.
    long attributes = S_ISDIR(mode) ? AttrDirectory : AttrArchive;
    if ((mode & S_IWUSR) == 0 && !S_ISLNK(mode)) attributes |= AttrReadOnly;
    return attributes;
}

long GetFileAttributes(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) ThrowErrno(errno, "lstat " + path);
    return FileAttributesOf(info.st_mode);
}

bool SetFileAttributes(const std::string& path, long attributes) {
    // O_PATH with O_NOFOLLOW opens a symlink as itself, so fstat then reports a link and the
    // S_ISREG test refuses it instead of changing its target.
    const int fd = SysOpen(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        // Only the owner write bit changes; 07777 keeps the setuid, setgid and sticky bits as they
        // were, and no chmod runs when the bit already matches.
        const mode_t current = info.st_mode & 07777;
        const mode_t wanted = (attributes & AttrReadOnly) ? (current & ~S_IWUSR) : (current | S_IWUSR);
        if (wanted != current) {
            ok = ChmodDescriptor(fd, wanted) == 0;
            if (!ok && errno == ENOENT) {
                // No /proc: an ordinary descriptor does it, for a file we may open at all.
                const int plain = SysOpen(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                struct stat again;
                // Matching device and inode against the first status read makes sure the name
                // still refers to the file that was checked; O_NONBLOCK keeps the open from
                // waiting if the name now names a FIFO.
                ok = plain >= 0 && ::fstat(plain, &again) == 0 && again.st_dev == info.st_dev &&
                     again.st_ino == info.st_ino && ::fchmod(plain, wanted) == 0;
                if (plain >= 0) ::close(plain);
            }
        }
    }
    ::close(fd);
    return ok;
}

bool SetFileAttributes(const FileHandle& file, long attributes) {
    std::optional<FileIdentity> identity;
    return SetFileAttributes(file, attributes, identity);
}

bool SetFileAttributes(const FileHandle& file, long attributes, std::optional<FileIdentity>& identity) {
    struct stat info;
    if (::fstat(file.Fd(), &info) != 0) return false;
    // Filled right after the status read and before the type check, so a caller gets the identity
    // even when the file is not regular.
    identity = FileIdentity{info.st_dev, info.st_ino};
    if (!S_ISREG(info.st_mode)) return false;
    const mode_t current = info.st_mode & 07777;
    const mode_t wanted = (attributes & AttrReadOnly) ? (current & ~S_IWUSR) : (current | S_IWUSR);
    return wanted == current || ::fchmod(file.Fd(), wanted) == 0;
}

FileTime FileTimeFromUnix(std::int64_t seconds, long nanoseconds) {
    // Saturates instead of wrapping: no real file time comes near either end.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Nanoseconds outside 0..999,999,999 fold into whole seconds first: 1,500,000,000 ns adds one
    // second and 5,000,000 ticks; -1 ns takes one second away and leaves 9,999,999 ticks.
    const std::int64_t extraSeconds = FloorDiv(nanoseconds, 1'000'000'000);
    const std::int64_t subTicks = (nanoseconds - extraSeconds * 1'000'000'000) / 100;
    std::int64_t since1601;
    std::int64_t ticks;
    if (__builtin_add_overflow(seconds, kSecondsFrom1601To1970 + extraSeconds, &since1601) ||
        __builtin_mul_overflow(since1601, kTicksPerSecond, &ticks) ||
        __builtin_add_overflow(ticks, subTicks, &ticks)) {
        // An overflow at any of the three steps clamps to the end that the sign of seconds points
        // to; Unix 0 gives 116,444,736,000,000,000 ticks, far from both.
        return seconds < 0 ? kMin : kMax;
    }
    return ticks;
}

void FileTimeToUnix(FileTime time, std::int64_t& seconds, long& nanoseconds) {
    // Floor division keeps nanoseconds non-negative and a multiple of 100: time -1 gives seconds
    // -11,644,473,601 and 999,999,900 ns.
    const std::int64_t wholeSeconds = FloorDiv(time, kTicksPerSecond);
    seconds = wholeSeconds - kSecondsFrom1601To1970;
    nanoseconds = static_cast<long>((time - wholeSeconds * kTicksPerSecond) * 100);
}

FileTimes GetFileTimes(const std::string& path) {
    struct statx info {};
    // AT_SYMLINK_NOFOLLOW makes a symlink report its own times rather than its target's.
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        ThrowErrno(errno, "statx " + path);
    }
    return FileTimesOf(info);
}

FileTimes GetFileTimes(const FileHandle& file) {
    struct statx info {};
    // An empty path with AT_EMPTY_PATH reads the descriptor's own file.
    if (::statx(file.Fd(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        ThrowErrno(errno, "statx");
    return FileTimesOf(info);
}

FileTimes FileTimesOf(const struct statx& info) {
    FileTimes times;
    times.access = FromTimespec(info.stx_atime.tv_sec, info.stx_atime.tv_nsec);
    times.write = FromTimespec(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    // stx_mask tells whether the file system supplied a birth time; without one, creation repeats
    // the write time.
    times.creation = (info.stx_mask & STATX_BTIME)
                         ? FromTimespec(info.stx_btime.tv_sec, info.stx_btime.tv_nsec)
                         : times.write;
    return times;
}

void SetFileTimes(const std::string& path, FileTime access, FileTime write) {
    struct timespec times[2];
    std::int64_t seconds;
    long nanoseconds;
    FileTimeToUnix(access, seconds, nanoseconds);
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = nanoseconds;
    FileTimeToUnix(write, seconds, nanoseconds);
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = nanoseconds;
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        ThrowErrno(errno, "utimensat " + path);
    }
}

ExactFileTimes GetExactFileTimes(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) ThrowErrno(errno, "lstat " + path);
    // The timespecs are kept as stored, with no trip through 100-ns ticks.
    return ExactFileTimes{info.st_atim, info.st_mtim};
}

void SetExactFileTimes(const std::string& path, const ExactFileTimes& times) {
    const struct timespec both[2] = {times.access, times.write};
    if (::utimensat(AT_FDCWD, path.c_str(), both, AT_SYMLINK_NOFOLLOW) != 0) {
        ThrowErrno(errno, "utimensat " + path);
    }
}

void SetExactFileTimes(const FileHandle& file, const ExactFileTimes& times) {
    const struct timespec both[2] = {times.access, times.write};
    if (::futimens(file.Fd(), both) != 0) ThrowErrno(errno, "futimens");
}

void SetFileTimes(const FileHandle& file, FileTime access, FileTime write) {
    // Converted through FileTimeToUnix, so the times set carry only 100-ns precision.
    ExactFileTimes times;
    std::int64_t seconds = 0;
    long nanoseconds = 0;
    FileTimeToUnix(access, seconds, nanoseconds);
    times.access.tv_sec = static_cast<time_t>(seconds);
    times.access.tv_nsec = nanoseconds;
    FileTimeToUnix(write, seconds, nanoseconds);
    times.write.tv_sec = static_cast<time_t>(seconds);
    times.write.tv_nsec = nanoseconds;
    SetExactFileTimes(file, times);
}

SystemTime FileTimeToSystemTime(FileTime time) {
    // Floor division keeps the time of day non-negative even before 1601.
    const std::int64_t days = FloorDiv(time, kTicksPerDay);
    const std::int64_t ticksOfDay = time - days * kTicksPerDay;
    SystemTime result;
    // Day 0 of the FILETIME epoch, 1601-01-01, was a Monday (1; Sunday is 0).
    result.dayOfWeek = static_cast<int>((days % 7 + 7 + 1) % 7);
    // 11,644,473,600 seconds are exactly 134,774 days, so this turns days since 1601 into the days
    // since 1970 that CivilFromDays takes.
    CivilFromDays(days - kSecondsFrom1601To1970 / 86'400, result.year, result.month, result.day);
    const std::int64_t secondsOfDay = ticksOfDay / kTicksPerSecond;
    result.hour = static_cast<int>(secondsOfDay / 3600);
    result.minute = static_cast<int>(secondsOfDay / 60 % 60);
    result.second = static_cast<int>(secondsOfDay % 60);
    // 10,000 ticks make a millisecond; anything below that is dropped.
    result.milliseconds = static_cast<int>(ticksOfDay % kTicksPerSecond / 10'000);
    return result;
}

}  // namespace dorvane
