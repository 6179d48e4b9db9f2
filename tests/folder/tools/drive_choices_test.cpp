/*
 * Checks how the list of drives for the Private Folder is built and used. DriveChoices reads a
 * mount-table text and asks a writable test only of the volumes it keeps, and CurrentDriveChoices
 * builds the same kind of list for the running machine. DriveChooserStart turns the saved drive
 * into an index in a given list, and DriveChooserOk stores a picked drive only after checking it.
 * The chooser tests read their outcome from the fixture's settings and its ui's boxes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../../core/CoreFixture.h"
#include "core/StateParts.h"
#include "core/state/Settings.h"
#include "folder/tools/DriveChoices.h"

namespace dorvane::testing {
namespace {

// A mount table as the kernel writes it: id parent major:minor root mount-point options [optional]
// - type source super-options.
constexpr const char* MountTable =
    "21 1 0:20 / /proc rw,nosuid - proc proc rw\n"
    "22 1 0:21 / /sys rw - sysfs sysfs rw\n"
    "23 1 0:5 / /dev rw - devtmpfs udev rw\n"
    "24 23 0:22 / /dev/shm rw - tmpfs tmpfs rw\n"
    "25 1 0:23 / /run rw - tmpfs tmpfs rw\n"
    "26 1 8:1 / / rw shared:1 - ext4 /dev/sda1 rw\n"
    "27 22 0:24 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
    "28 1 8:2 / /home rw - ext4 /dev/sda2 rw\n"
    "29 1 8:3 / /mnt/read\\040only ro - ext4 /dev/sda3 ro\n"
    "30 25 8:17 / /run/media/ann/STICK rw - vfat /dev/sdb1 rw\n"
    "31 1 0:40 / /mnt/backup\\040disk rw - nfs4 server:/x rw\n"
    "32 1 0:41 / /misc rw - autofs systemd-1 rw\n"
    "33 1 8:1 /srv / rw - ext4 /dev/sda1 rw\n"
    "34 1 8:4 / /home/ann rw - xfs /dev/sda4 rw\n";

// The home folder is given without its slash here; the result shows it with one.
TEST(DriveChoices, HomeFirstThenTheUsersWritableVolumesOnce) {
    std::vector<std::string> asked;
    const std::set<std::string> readOnly = {"/mnt/read only/"};
    // Records every drive handed to the test, so the loop below can show that kernel and system
    // mounts were dropped before any writable check.
    const auto writable = [&](const std::string& drive) {
        asked.push_back(drive);
        return readOnly.count(drive) == 0;
    };
    // Home comes first, then the mount points in table order, each with a trailing slash and with
    // "\040" read as a space. "/" is mounted twice (26 and 33) but listed once, /home/ann is not
    // repeated at its own table place, and "/mnt/read only/" is missing only because the writable
    // test refuses it.
    EXPECT_EQ(DriveChoices(MountTable, "/home/ann", writable),
              (std::vector<std::string>{"/home/ann/", "/", "/home/", "/run/media/ann/STICK/",
                                        "/mnt/backup disk/"}));
    // Kernel file systems and the system's own trees are never even looked at.
    for (const std::string& drive : asked) {
        // Covers the proc, sysfs, devtmpfs, tmpfs and cgroup2 mounts under these prefixes.
        EXPECT_NE(drive.rfind("/proc", 0), 0u) << drive;
        EXPECT_NE(drive.rfind("/sys", 0), 0u) << drive;
        EXPECT_NE(drive.rfind("/dev", 0), 0u) << drive;
        // The autofs mount at /misc is skipped as well.
        EXPECT_NE(drive, "/misc/");
    }
}

// With an empty table, or one whose lines cannot be read, the list is just the home folder, whose
// slash is not doubled.
TEST(DriveChoices, NoTableStillOffersTheHomeFolder) {
    EXPECT_EQ(DriveChoices("", "/home/ann/", [](const std::string&) { return true; }),
              std::vector<std::string>{"/home/ann/"});
    EXPECT_EQ(DriveChoices("garbage line\n", "/home/ann/", [](const std::string&) { return true; }),
              std::vector<std::string>{"/home/ann/"});
}

// This test runs on the real machine's mounts, so it checks only the list's shape: home first with
// a trailing slash, and every entry writable.
TEST(DriveChoices, ThisMachinesListHoldsTheHomeFolderAndOnlyWritableFolders) {
    TempHome home;
    const std::vector<std::string> choices = CurrentDriveChoices();
    ASSERT_FALSE(choices.empty());
    EXPECT_EQ(choices.front().back(), '/');
    for (const std::string& drive : choices) EXPECT_TRUE(WritableFolder(drive)) << drive;
    EXPECT_FALSE(WritableFolder(home.Path("missing/")));
}

class DriveChooserTest : public CoreTest {};

// "/media/stick" without a slash still finds index 2, and the setting keeps its text as saved.
TEST_F(DriveChooserTest, TheSavedDriveIsSelectedSilently) {
    const std::vector<std::string> choices = {"/home/ann/", "/", "/media/stick/"};
    for (const auto& [saved, index] : std::vector<std::pair<std::string, std::size_t>>{
             {"/home/ann/", 0}, {"/media/stick/", 2}, {"/media/stick", 2}}) {
        SettingsOf(st).PrivateFolderDrive = saved;
        EXPECT_EQ(DriveChooserStart(st, ui, choices), index) << saved;
        EXPECT_EQ(SettingsOf(st).PrivateFolderDrive, saved);
    }
    EXPECT_TRUE(ui.infoBoxes.empty());
}

// A saved drive that is not in the list gives one info box and is replaced by choices[0], the home
// folder, at index 0.
TEST_F(DriveChooserTest, ASavedDriveThatIsGoneIsToldOnceAndReplacedByTheHomeFolder) {
    SettingsOf(st).PrivateFolderDrive = "/media/gone/";
    EXPECT_EQ(DriveChooserStart(st, ui, {"/home/ann/", "/"}), 0u);
    EXPECT_EQ(ui.infoBoxes, std::vector<std::string>{"|Device unavailable"});
    EXPECT_EQ(SettingsOf(st).PrivateFolderDrive, "/home/ann/");
}

TEST_F(DriveChooserTest, OkKeepsADriveOnlyWhenItCanBeUsed) {
    const std::string usable = Folder("usable") + "/";
    SettingsOf(st).PrivateFolderDrive = "/before/";
    DriveChooserOk(st, ui, usable);
    EXPECT_EQ(SettingsOf(st).PrivateFolderDrive, usable);

    // A drive the kernel owns cannot take a file: refused with the drive check's own message.
    DriveChooserOk(st, ui, "/proc/");
    // After the refusal the setting still holds the drive accepted before it.
    EXPECT_EQ(SettingsOf(st).PrivateFolderDrive, usable);
    // The system's reason follows (which one depends on who runs the test).
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("\n\nERROR:  DISK NOT READY !\n", 0), 0u) << ui.messages[0];
    EXPECT_GT(ui.messages[0].size(), std::string("\n\nERROR:  DISK NOT READY !\n").size());
}

}  // namespace
}  // namespace dorvane::testing
