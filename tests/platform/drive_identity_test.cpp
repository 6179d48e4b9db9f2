// A drive is told from another file system at its place by what belongs to its file system, never
// by the numbers the kernel hands out again.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/DriveIdentity.h"
#include "platform/FaultPlan.h"
#include "support/FaultTable.h"
#include "support/TempHome.h"

namespace dorvane {
namespace {

using testing::TempHome;

TEST(DriveIdentity, AFileSystemIdThatIsTheDeviceNumberTellsNothing) {
    const struct {
        std::uint32_t low, high;
        unsigned major, minor;
        bool own;
    } rows[] = {
        {0, 0, 8, 1, false},                   // none at all
        {0x801, 0, 8, 1, false},               // the device number, as fat and exfat give it
        {0x10303, 0, 259, 3, false},           // the same for an NVMe partition
        {0x1e13dc6d, 0x17fc68c2, 7, 0, true},  // ext4: folded from its UUID
        {0x801, 5, 8, 1, true},                // a high word: not a device number
        {0x802, 0, 8, 1, true},                // another device's number is no encoding of this one
        {0x1001013, 0, 0x10, 0x1013, false},   // a minor above 255 in the kernel's encoding
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.low) + " " + std::to_string(row.high));
        EXPECT_EQ(IsOwnFileSystemId(row.low, row.high, row.major, row.minor), row.own);
    }
}

TEST(DriveIdentity, EveryPartARecordHoldsMustBeTheSameNow) {
    TempHome home;
    const std::string drive = home.Path("drive");
    ::mkdir(drive.c_str(), 0700);
    const std::optional<DriveIdentity> recorded = DriveIdentityOf(drive);
    ASSERT_TRUE(recorded.has_value());
    EXPECT_NE(recorded->type, 0u);
    EXPECT_TRUE(IsRecordedDrive(*recorded, *DriveIdentityOf(drive)));

    const struct {
        const char* what;
        std::function<void(DriveIdentity&)> change;
        bool same;
    } rows[] = {
        {"renumbered", [](DriveIdentity& d) { d.device += 5; }, true},
        {"another directory", [](DriveIdentity& d) { d.inode += 1; }, false},
        {"born at another time", [](DriveIdentity& d) { d.birth.tv_sec += 1; }, false},
        {"another file system type", [](DriveIdentity& d) { d.type ^= 1; }, false},
        {"another file system id", [](DriveIdentity& d) { d.fsid = d.fsid == 0 ? 1 : d.fsid ^ 1; }, false},
        {"another UUID", [](DriveIdentity& d) { d.uuid = d.uuid == "ab" ? "cd" : "ab"; }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        DriveIdentity changed = *recorded;
        row.change(changed);
        EXPECT_EQ(IsRecordedDrive(changed, *recorded), row.same);
    }
    // An older record holds the directory's inode alone.
    DriveIdentity older;
    older.inode = recorded->inode;
    EXPECT_TRUE(IsRecordedDrive(older, *recorded));
    EXPECT_FALSE(TellsDriveApart(older));

    const std::string other = home.Path("other");
    ::mkdir(other.c_str(), 0700);
    EXPECT_FALSE(IsRecordedDrive(*recorded, *DriveIdentityOf(other)));
    EXPECT_FALSE(DriveIdentityOf(home.Path("none")).has_value());
}

// A look that fails tells less about the drive, never something else: the identity is then none
// at all, or one that still names the same drive.
TEST(DriveIdentity, AFailedLookLeavesOutWhatItCouldNotRead) {
    TempHome home;
    const std::string drive = home.Path("drive");
    ::mkdir(drive.c_str(), 0700);
    const std::optional<DriveIdentity> whole = DriveIdentityOf(drive);
    ASSERT_TRUE(whole.has_value());
    for (const FaultKind kind : {FaultKind::Status, FaultKind::Open}) {
        long calls = 0;
        {
            FaultPlan counting;
            const testing::ScopedFaultPlan installed(counting);
            DriveIdentityOf(drive);
            calls = counting.Calls(kind);
        }
        ASSERT_GT(calls, 0) << FaultKindName(kind);
        for (long nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE(std::string(FaultKindName(kind)) + " #" + std::to_string(nth));
            FaultPlan plan;
            plan.FailCall(kind, nth, EIO);
            std::optional<DriveIdentity> now;
            {
                const testing::ScopedFaultPlan installed(plan);
                now = DriveIdentityOf(drive);
            }
            EXPECT_TRUE(plan.Fired());
            if (now) {
                EXPECT_TRUE(IsRecordedDrive(*now, *whole));
            }
        }
    }
    // The first look-ups name the directory itself: without them there is no identity.
    FaultPlan plan;
    plan.FailCall(FaultKind::Status, 1, EIO);
    const testing::ScopedFaultPlan installed(plan);
    EXPECT_FALSE(DriveIdentityOf(drive).has_value());
}

// Two tmpfs mounted in turn at one place: the same root inode, often the same device number, and
// never the same drive.
TEST(DriveIdentity, ASecondTmpfsAtTheSamePlaceIsAnotherDrive) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a drive needs root";
    TempHome home;
    const std::string drive = home.Path("drive");
    ::mkdir(drive.c_str(), 0700);
    ASSERT_EQ(::mount("tmpfs", drive.c_str(), "tmpfs", 0, "size=64k"), 0);
    const std::optional<DriveIdentity> first = DriveIdentityOf(drive + "/");
    ASSERT_EQ(::umount(drive.c_str()), 0);
    ASSERT_EQ(::mount("tmpfs", drive.c_str(), "tmpfs", 0, "size=64k"), 0);
    const std::optional<DriveIdentity> second = DriveIdentityOf(drive + "/");
    ::umount(drive.c_str());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->inode, second->inode);
    EXPECT_TRUE(TellsDriveApart(*first));
    EXPECT_FALSE(IsRecordedDrive(*first, *second));
    EXPECT_TRUE(IsRecordedDrive(*first, *first));
}

}  // namespace
}  // namespace dorvane
