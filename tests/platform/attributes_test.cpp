/*
 * Tests how POSIX files map onto attribute numbers and file times. Reading gives 16 for a
 * directory or 32 for a file, plus 1 when the owner may not write. Setting changes only the owner
 * write bit of regular files, and never through a link. File times count 100-nanosecond ticks from
 * the 1601 epoch and convert exactly to and from Unix seconds and nanoseconds. Each test works
 * inside its own TempHome.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Attributes.h"
#include "platform/RuntimeError.h"
#include "support/TempHome.h"

namespace dorvane {
namespace {

using testing::TempHome;

// Reads the permission bits of the path itself without following links, with the file type masked
// off.
mode_t ModeOf(const std::string& path) {
    struct stat info;
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Only the owner write bit decides read-only: 0466 still reads as 33 because the owner has no
// write bit, while 0000 reads as 33 too.
TEST(Attributes, ReadingMapsKindAndOwnerWriteBit) {
    TempHome home;
    struct Case {
        const char* name;
        bool directory;
        mode_t mode;
        long attributes;
    };
    const Case cases[] = {
        {"file", false, 0644, 32}, {"readonly", false, 0444, 33}, {"others-write", false, 0466, 33},
        {"none", false, 0000, 33}, {"dir", true, 0755, 16},       {"readonly-dir", true, 0555, 17},
    };
    for (const Case& c : cases) {
        const std::string path = home.Path(c.name);
        if (c.directory)
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        else
            TempHome::WriteFile(path, "x");
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(GetFileAttributes(path), c.attributes) << c.name;
    }
    // The link itself is read, not the read-only file it points to.
    ASSERT_EQ(::symlink("readonly", home.Path("link").c_str()), 0);
    // The link's own mode counts, so it reads as a writable file (32) even though its target is
    // 0444.
    EXPECT_EQ(GetFileAttributes(home.Path("link")), 32);

    // A missing path throws RuntimeError with ErrFileNotFound instead of returning a value.
    try {
        GetFileAttributes(home.Path("missing"));
        ADD_FAILURE() << "no error for a missing path";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.Number(), ErrFileNotFound);
    }
}

TEST(Attributes, SettingChangesOnlyOwnerWriteBitOfRegularFiles) {
    TempHome home;
    const std::string file = home.Path("file");
    TempHome::WriteFile(file, "x");
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);

    // Read-only clears only the owner write bit: 0664 becomes 0464 and group write stays. 160 is
    // even, so it has no read-only bit, and it gives owner write back.
    EXPECT_TRUE(SetFileAttributes(file, AttrReadOnly | AttrArchive));
    EXPECT_EQ(ModeOf(file), 0464u);
    EXPECT_EQ(GetFileAttributes(file), 33);
    EXPECT_TRUE(SetFileAttributes(file, 160));
    EXPECT_EQ(ModeOf(file), 0664u);

    // A file with no permissions at all can still be made writable by its owner.
    ASSERT_EQ(::chmod(file.c_str(), 0000), 0);
    // Only owner write is added, giving 0200; no read bit appears.
    EXPECT_TRUE(SetFileAttributes(file, 160));
    EXPECT_EQ(ModeOf(file), 0200u);

    // Never through a link, never on a directory.
    const std::string target = home.Path("target");
    TempHome::WriteFile(target, "x");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    ASSERT_EQ(::symlink("target", home.Path("link").c_str()), 0);
    // Through a link, setting fails and the target keeps its mode.
    EXPECT_FALSE(SetFileAttributes(home.Path("link"), 160));
    EXPECT_EQ(ModeOf(target), 0444u);

    ASSERT_EQ(::mkdir(home.Path("dir").c_str(), 0555), 0);
    EXPECT_FALSE(SetFileAttributes(home.Path("dir"), 160));
    EXPECT_EQ(ModeOf(home.Path("dir")), 0555u);
    // A missing path gives false here, unlike GetFileAttributes, which throws.
    EXPECT_FALSE(SetFileAttributes(home.Path("missing"), 160));
}

// Through an open handle the change lands on the opened file, and the identity of that same file
// comes back, equal to IdentityOf on its path.
TEST(Attributes, SettingThroughAHandleGivesTheIdentityOfTheFileItChanged) {
    TempHome home;
    const std::string file = home.Path("file");
    FileHandle out = FileHandle::Open(file, FileHandle::Mode::CreateExclusive);
    std::optional<FileIdentity> identity;
    EXPECT_TRUE(SetFileAttributes(out, AttrReadOnly | AttrArchive, identity));
    EXPECT_EQ(ModeOf(file), 0400u);
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(*identity, *IdentityOf(file));

    // Already as asked: nothing to change, and the identity still comes back.
    identity.reset();
    // The file is already read-only: nothing changes, yet the identity is still filled in.
    EXPECT_TRUE(SetFileAttributes(out, AttrReadOnly, identity));
    EXPECT_EQ(ModeOf(file), 0400u);
    EXPECT_TRUE(identity.has_value());
}

// Unix 0 is 11644473600 seconds after the tick origin; at 10^7 ticks per second that makes
// 116444736000000000. Before the Unix epoch, nanoseconds stay in 0 to 999999999: one tick earlier
// is -1 s plus 999999900 ns.
TEST(Attributes, FileTimeConversionIsExact) {
    struct Case {
        std::int64_t seconds;
        long nanoseconds;
        FileTime fileTime;
    };
    const Case cases[] = {
        {0, 0, 116444736000000000},
        {1, 500, 116444736010000005},
        {-1, 999999900, 116444735999999999},
        {-11644473600, 0, 0},
        {951827696, 789000000, 125963012967890000},  // 2000-02-29 12:34:56.789 UTC
        {2147483648, 0, 137919572480000000},         // past the 32-bit time_t end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileTimeFromUnix(c.seconds, c.nanoseconds), c.fileTime) << c.seconds;
        std::int64_t seconds = 0;
        long nanoseconds = -1;
        FileTimeToUnix(c.fileTime, seconds, nanoseconds);
        EXPECT_EQ(seconds, c.seconds) << c.fileTime;
        EXPECT_EQ(nanoseconds, c.nanoseconds) << c.fileTime;
    }
    // Below the 100-ns resolution is dropped, never rounded into the next tick.
    EXPECT_EQ(FileTimeFromUnix(0, 199), 116444736000000001);
}

// SystemTime lists year, month, day of week, day, then the time of day. The cases check the tick
// origin, the Unix epoch, the last millisecond before the epoch, a leap day, and a century year
// without a leap day.
TEST(Attributes, SystemTimeFieldsOfFileTimes) {
    struct Case {
        FileTime time;
        SystemTime expected;
    };
    const Case cases[] = {
        {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
        {116444736000000000, {1970, 1, 4, 1, 0, 0, 0, 0}},
        {116444735999990000, {1969, 12, 3, 31, 23, 59, 59, 999}},
        {125963012967890000, {2000, 2, 2, 29, 12, 34, 56, 789}},
        {157520160000000000, {2100, 3, 1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const SystemTime t = FileTimeToSystemTime(c.time);
        EXPECT_EQ(t.year, c.expected.year) << c.time;
        EXPECT_EQ(t.month, c.expected.month) << c.time;
        EXPECT_EQ(t.dayOfWeek, c.expected.dayOfWeek) << c.time;
        EXPECT_EQ(t.day, c.expected.day) << c.time;
        EXPECT_EQ(t.hour, c.expected.hour) << c.time;
        EXPECT_EQ(t.minute, c.expected.minute) << c.time;
        EXPECT_EQ(t.second, c.expected.second) << c.time;
        EXPECT_EQ(t.milliseconds, c.expected.milliseconds) << c.time;
    }
}

TEST(Attributes, FileTimesRoundTripWithoutFollowingLinks) {
    TempHome home;
    const std::string file = home.Path("file");
    TempHome::WriteFile(file, "x");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);  // read-only files get their times back too

    const FileTime access = 125963012967890123;
    const FileTime write = 116444735999999999;  // before 1970
    // Times are set and read on the path itself: access and write come back to the tick, including
    // a write time before the Unix epoch.
    SetFileTimes(file, access, write);
    const FileTimes times = GetFileTimes(file);
    EXPECT_EQ(times.access, access);
    EXPECT_EQ(times.write, write);

    struct statx raw {};
    ASSERT_EQ(::statx(AT_FDCWD, file.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &raw), 0);
    // Creation is the birth time where the filesystem reports one, and otherwise equals the write
    // time.
    if (raw.stx_mask & STATX_BTIME) {
        EXPECT_EQ(times.creation, FileTimeFromUnix(raw.stx_btime.tv_sec, raw.stx_btime.tv_nsec));
        EXPECT_NE(times.creation, write);
    } else {
        EXPECT_EQ(times.creation, write);
    }

    ASSERT_EQ(::symlink("file", home.Path("link").c_str()), 0);
    // Setting through the link changes the link's own times; the target keeps its write time.
    SetFileTimes(home.Path("link"), 0, 116444736000000000);
    EXPECT_EQ(GetFileTimes(file).write, write);
    EXPECT_EQ(GetFileTimes(home.Path("link")).write, 116444736000000000);

    // As with reading attributes, a missing path throws ErrFileNotFound.
    try {
        SetFileTimes(home.Path("missing"), access, write);
        ADD_FAILURE() << "no error for a missing path";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.Number(), ErrFileNotFound);
    }
}

}  // namespace
}  // namespace dorvane
