/*
 * Checks the pure rules of backup sets: which road each drive type takes, how set files are named,
 * and how a file is cut into floppy pieces. It also checks which first-disk and piece lengths a
 * restore accepts. Against the running system, it checks that SystemBackupMedia finds a folder
 * again from its device and the path below its mount point.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "folder/backup/BackupMedia.h"
#include "folder/backup/BackupSet.h"
#include "support/TempHome.h"

namespace dorvane {
namespace {

TEST(BackupRoad, FloppySizedRemovableMediaTakeTheFloppyRoadOtherDrivesTheDiskRoadOrNone) {
    // Only floppy-sized removable media take the floppy road. Larger removable media and remote
    // drives share the disk road with fixed ones, and the other four types are refused.
    const struct {
        DriveType type;
        bool floppy;
        BackupRoad road;
    } cases[] = {
        {DriveRemovable, true, BackupRoad::Floppy}, {DriveRemovable, false, BackupRoad::Disk},
        {DriveFixed, false, BackupRoad::Disk},      {DriveRemote, false, BackupRoad::Disk},
        {DriveCdRom, false, BackupRoad::Invalid},   {DriveRamDisk, false, BackupRoad::Invalid},
        {DriveUnknown, false, BackupRoad::Invalid}, {DriveNoRootDir, false, BackupRoad::Invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupRoadOf(c.type, c.floppy), c.road) << c.type << " " << c.floppy;
}

TEST(BackupSet, NamesAndPiecesOfASet) {
    EXPECT_EQ(DiskBackupName("(abcdefgh)"), "(abcdefgh).H.bak");
    EXPECT_EQ(FloppyPieceName("(abcdefgh)", 1), "(abcdefgh).0001.F.bak");
    EXPECT_EQ(FloppyPieceName("(abcdefgh)", 0), "(abcdefgh).0000.F.bak");
    EXPECT_EQ(FloppyPieceName("(abcdefgh)", 9999), "(abcdefgh).9999.F.bak");
    // Every piece but the last is FloppyPieceBytes long. 1457660 bytes fit one disk, one byte more
    // puts a single byte on a second disk, and 2915321 = 2 × 1457660 + 1 needs three.
    const struct {
        std::int64_t length;
        std::int64_t disks;
        std::int64_t last;
    } cases[] = {{1, 1, 1}, {1457660, 1, 1457660}, {1457661, 2, 1}, {2915320, 2, 1457660}, {2915321, 3, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(FloppyDiskCount(c.length), c.disks) << c.length;
        EXPECT_EQ(FloppyPieceLength(c.length, c.disks), c.last) << c.length;
        if (c.disks > 1) {
            // In any set of more than one disk the first piece is full.
            EXPECT_EQ(FloppyPieceLength(c.length, 1), FloppyPieceBytes) << c.length;
        }
    }
}

TEST(BackupSet, AFirstDiskIsTakenOnlyWithACountOfOneTo9999AndTheRightLength) {
    // The first disk's file is its piece plus a 4-byte count. 1004 bytes hold 1000 data bytes and
    // 5 hold one, while 4 or fewer hold none. The count must be 1 to 9999, and a set of more than
    // one needs exactly FloppyDiskBytes.
    const struct {
        std::int64_t fileLength;
        std::int32_t count;
        bool taken;
    } cases[] = {
        {1004, 1, true},
        {5, 1, true},
        {4, 1, false},  // no data at all
        {3, 1, false},
        {1004, 0, false},
        {1004, -1, false},
        {1004, 2, false},  // a set of two has a whole piece on its first disk
        {FloppyDiskBytes, 2, true},
        {FloppyDiskBytes, 9999, true},
        {FloppyDiskBytes, 10000, false},
        {FloppyDiskBytes + 1, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckFirstDisk(c.fileLength, c.count).has_value(), c.taken)
            << c.fileLength << " " << c.count;
    // A middle piece must be exactly full, while the last piece may be any length from 1 up to a
    // full piece.
    EXPECT_TRUE(PieceLengthFits(FloppyPieceBytes, 2, 3));
    EXPECT_FALSE(PieceLengthFits(FloppyPieceBytes - 1, 2, 3));
    EXPECT_TRUE(PieceLengthFits(1, 3, 3));
    EXPECT_FALSE(PieceLengthFits(FloppyPieceBytes + 1, 3, 3));
}

}  // namespace
}  // namespace dorvane

namespace dorvane {
namespace {

TEST(SystemBackupMedia, AFolderIsFoundAgainBelowItsDevicesMountPoint) {
    testing::TempHome home;
    const std::string folder = home.Path("set");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    char* resolved = ::realpath(folder.c_str(), nullptr);
    ASSERT_NE(resolved, nullptr);
    const std::string real = resolved;
    std::free(resolved);

    SystemBackupMedia media;
    const MediaPlace place = media.PlaceOf(folder);
    EXPECT_EQ(place.folder, folder);
    // Device 0 means the folder's file system was not found in the mount table.
    ASSERT_NE(place.device, 0u) << "the test folder's file system is not in the mount table";
    // below is relative to the mount point and must be the tail of the resolved path, and
    // FolderNow gives back that resolved path rather than the one asked for.
    EXPECT_NE(place.below.front(), '/');
    EXPECT_EQ(real.substr(real.size() - place.below.size()), place.below);
    EXPECT_EQ(media.FolderNow(place), real);
    // A folder that is not there yet is on the drive of its parent.
    EXPECT_TRUE(media.FreeBytes(folder + "/not/yet").has_value());
    // The temporary home's drive is not floppy-sized.
    EXPECT_FALSE(media.IsFloppySized(folder));
}

}  // namespace
}  // namespace dorvane
