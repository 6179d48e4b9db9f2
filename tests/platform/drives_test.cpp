/*
 * Tests the mount and drive helpers: parsing mountinfo-style text, mapping file-system type names
 * to drive types, finding the mount point that holds a path, classifying a path as a drive root,
 * free space, and the user's Trash folder. The parsing test uses a literal table. The others work
 * inside a TempHome and check the results against stat, statfs and std::filesystem. The Trash
 * tests redirect XDG_DATA_HOME or HOME with ScopedEnv.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "platform/Drives.h"
#include "platform/RuntimeError.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"

namespace dorvane {
namespace {

using testing::ScopedEnv;
using testing::TempHome;

TEST(Drives, MountInfoLinesAreParsedAndUnescaped) {
    // Of the six lines, four are usable: "broken line" has too few fields, and the line with
    // nothing after "-" has no file-system type, so both are skipped. The optional fields
    // "shared:5 master:1" before the "-" must not shift the type. The escapes \040, \134, \011 and
    // \012 must become a space, a backslash, a tab and a line feed.
    const std::string table =
        "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "40 28 8:17 / /media/user/My\\040Stick\\134x rw,nosuid shared:5 master:1 - vfat /dev/sdb1 rw\n"
        "41 28 0:50 /sub /mnt/tab\\011and\\012line rw - tmpfs tmpfs rw\n"
        "broken line\n"
        "42 28 0:51 / /mnt/nofstype rw -\n"
        "43 28 11:0 / /media/cd ro - iso9660 /dev/sr0 ro";  // no final line feed
    const auto entries = ParseMountInfo(table);
    // The last line has no final line feed and is still counted.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].mountPoint, "/");
    EXPECT_EQ(entries[0].fsType, "ext4");
    // Major and minor come from the third field, split at its colon: "254:0" gives 254 and 0.
    EXPECT_EQ(entries[0].major, 254u);
    EXPECT_EQ(entries[0].minor, 0u);
    EXPECT_EQ(entries[1].mountPoint, "/media/user/My Stick\\x");
    EXPECT_EQ(entries[1].fsType, "vfat");
    EXPECT_EQ(entries[1].major, 8u);
    EXPECT_EQ(entries[1].minor, 17u);
    EXPECT_EQ(entries[2].mountPoint, "/mnt/tab\tand\nline");
    EXPECT_EQ(entries[3].mountPoint, "/media/cd");
    EXPECT_EQ(entries[3].fsType, "iso9660");
}

TEST(Drives, FileSystemTypeDecidesSomeDriveTypes) {
    // The type name alone decides CD-ROM, RAM disk or remote; local disk types and fuse types not
    // listed are left as DriveUnknown.
    const std::pair<const char*, DriveType> cases[] = {
        {"iso9660", DriveCdRom},      {"udf", DriveCdRom},    {"tmpfs", DriveRamDisk},
        {"ramfs", DriveRamDisk},      {"nfs", DriveRemote},   {"nfs4", DriveRemote},
        {"cifs", DriveRemote},        {"smb3", DriveRemote},  {"fuse.sshfs", DriveRemote},
        {"ext4", DriveUnknown},       {"vfat", DriveUnknown}, {"btrfs", DriveUnknown},
        {"fuse.other", DriveUnknown},
    };
    for (const auto& [fsType, expected] : cases) EXPECT_EQ(DriveTypeOfFileSystem(fsType), expected) << fsType;
}

TEST(Drives, MountPointHoldsThePathOnTheSameDevice) {
    TempHome home;
    ASSERT_EQ(::mkdir(home.Path("sub").c_str(), 0700), 0);
    TempHome::WriteFile(home.Path("sub/file"), "x");
    const std::string real = std::filesystem::canonical(home.Dir()).string();

    // Includes a path whose last two parts do not exist yet; the mount point that holds its
    // nearest existing folder is expected.
    for (const std::string& path :
         {home.Path("sub/file"), home.Path("sub"), home.Path("sub/not-yet/deeper")}) {
        const std::string mount = MountPointOf(path);
        ASSERT_FALSE(mount.empty());
        EXPECT_EQ(mount.back(), '/') << path;
        // The mount point, with its trailing slash, must be a prefix of the canonical folder plus
        // a slash; for example, "/tmp/" holds "/tmp/x/".
        EXPECT_EQ((real + "/").compare(0, mount.size(), mount), 0) << mount << " does not hold " << path;
        struct stat mountInfo, dirInfo;
        ASSERT_EQ(::stat(mount.c_str(), &mountInfo), 0);
        ASSERT_EQ(::stat(real.c_str(), &dirInfo), 0);
        // The same device number shows the mount point is the one that holds the folder, not just
        // any prefix.
        EXPECT_EQ(mountInfo.st_dev, dirInfo.st_dev) << mount;
    }
    EXPECT_EQ(MountPointOf("/"), "/");
    // /proc is always a mount of its own; its files are held by it, not by "/".
    EXPECT_EQ(MountPointOf("/proc/self/status"), "/proc/");
}

TEST(Drives, DriveTypeOfRootsAndNonRoots) {
    TempHome home;
    TempHome::WriteFile(home.Path("file"), "x");
    // A file, or a missing path, is not a root and gets DriveNoRootDir.
    EXPECT_EQ(GetDriveType(home.Path("file")), DriveNoRootDir);
    EXPECT_EQ(GetDriveType(home.Path("missing/")), DriveNoRootDir);

    // An existing directory ending in a slash counts as a root here, and its type depends on what
    // holds the test home, so any real drive type passes.
    const DriveType type = GetDriveType(home.Dir() + "/");
    EXPECT_TRUE(type == DriveFixed || type == DriveRemovable || type == DriveRemote || type == DriveRamDisk)
        << type;

    // A RAM disk wherever the system has one mounted.
    struct statfs fs;
    // Checked only where /dev/shm exists and statfs reports that type number for it.
    if (::statfs("/dev/shm", &fs) == 0 && fs.f_type == 0x01021994) {
        EXPECT_EQ(GetDriveType("/dev/shm/"), DriveRamDisk);
    }
}

TEST(Drives, FreeBytesMatchesTheFileSystem) {
    TempHome home;
    const std::uint64_t free = FreeBytes(home.Dir());
    const auto space = std::filesystem::space(home.Dir());
    const double difference = static_cast<double>(free) - static_cast<double>(space.available);
    // The two readings may differ by up to 64 MiB plus 1% of capacity, allowing for change between
    // them; with 100 GiB of capacity, about 1.06 GiB is allowed.
    EXPECT_LT(std::abs(difference), 64.0 * 1024 * 1024 + space.capacity / 100.0);
    EXPECT_GT(free, 0u);
    try {
        FreeBytes(home.Path("missing"));
        ADD_FAILURE() << "no error for a missing root";
    } catch (const RuntimeError& error) {
        // A missing path raises RuntimeError carrying ErrFileNotFound rather than returning zero.
        EXPECT_EQ(error.Number(), ErrFileNotFound);
    }
}

TEST(Drives, TrashFollowsXdgDataHome) {
    TempHome home;
    {
        // The trailing slash on XDG_DATA_HOME must not give a double slash.
        ScopedEnv data("XDG_DATA_HOME", home.Path("data/"));
        EXPECT_EQ(TrashDir(), home.Path("data/Trash"));
    }
    ScopedEnv user("HOME", home.Path("user"));
    // An empty or relative XDG_DATA_HOME falls back to HOME/.local/share/Trash.
    for (const char* unusable : {"", "relative"}) {
        ScopedEnv data("XDG_DATA_HOME", std::string(unusable));
        EXPECT_EQ(TrashDir(), home.Path("user/.local/share/Trash"));
    }
}

TEST(Drives, TrashItemCountCountsEveryEntryOfFiles) {
    TempHome home;
    ScopedEnv data("XDG_DATA_HOME", home.Path("data"));
    // With no Trash folder the count is an error, not zero.
    try {
        TrashItemCount();
        ADD_FAILURE() << "no error without a Trash";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.Number(), ErrFileNotFound);
    }

    std::filesystem::create_directories(home.Path("data/Trash/files"));
    std::filesystem::create_directories(home.Path("data/Trash/info"));
    EXPECT_EQ(TrashItemCount(), 0);
    TempHome::WriteFile(home.Path("data/Trash/files/a.txt"), "x");
    TempHome::WriteFile(home.Path("data/Trash/files/.hidden"), "x");
    std::filesystem::create_directories(home.Path("data/Trash/files/folder/inner"));
    TempHome::WriteFile(home.Path("data/Trash/info/a.txt.trashinfo"), "x");
    // Three entries in files: a plain file, a hidden one, and a folder counted once whatever it
    // holds; the info folder is not counted.
    EXPECT_EQ(TrashItemCount(), 3);
}

}  // namespace
}  // namespace dorvane
