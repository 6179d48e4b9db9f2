#include <gtest/gtest.h>

#include <unistd.h>

#include "ShellFixture.h"
#include "core/BrowseForFolder.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "platform/Drives.h"

namespace dorvane {
namespace {

// Answers the browser with a fixed pick and records what it was shown.
struct FixedPicker : FolderPicker {
    std::string pick;
    std::string title;
    std::string preselect;
    std::string PickFolder(const std::string& shownTitle, const std::string& shownPreselect) override {
        title = shownTitle;
        preselect = shownPreselect;
        return pick;
    }
};

using BrowseForFolderTest = testing::ShellTest;

TEST_F(BrowseForFolderTest, ThePickComesBackWithoutItsTrailingSlash) {
    const std::string folder = home.Path("user");
    const struct {
        std::string pick;
        std::string result;
    } cases[] = {
        {folder + "/", folder},
        {folder, folder},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        FixedPicker picker;
        picker.pick = c.pick;
        DialogOf(st).BrowseFolder = "/preselected";
        EXPECT_EQ(BrowseForFolder(st, ui, picker, "Please select a folder."), c.result) << c.pick;
        EXPECT_EQ(picker.title, "Please select a folder.");
        EXPECT_EQ(picker.preselect, "/preselected");
        EXPECT_EQ(DialogOf(st).BrowseFolder, c.pick) << "the raw pick is kept";
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(BrowseForFolderTest, AFolderWhoseDriveCannotBeWrittenIsRefused) {
    // A folder of the kernel's own file system: nobody can create a file on that drive.
    FixedPicker picker;
    picker.pick = "/proc/sys";
    EXPECT_EQ(BrowseForFolder(st, ui, picker, "Please select a folder."), "");
    // The system's reason follows (which one depends on who runs the test).
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("\n\nERROR:  DISK NOT READY !\n", 0), 0u) << ui.messages[0];
    EXPECT_GT(ui.messages[0].size(), std::string("\n\nERROR:  DISK NOT READY !\n").size());
    EXPECT_EQ(DialogOf(st).BrowseFolder, "/proc/sys");
}

TEST_F(BrowseForFolderTest, TheDriveIsProbedWhereTheUserMayWrite) {
    const std::string folder = home.Path("user");
    const std::string mount = MountPointOf(folder);
    if (::geteuid() == 0) {
        // Every folder is writable for the superuser: the mount point is always the probe folder.
        EXPECT_EQ(DriveProbeFolder(folder, mount), mount);
        return;
    }
    const bool mountWritable = ::access(mount.c_str(), W_OK) == 0;
    EXPECT_EQ(DriveProbeFolder(folder, mount), mountWritable ? mount : folder);
    // A pick the user may not write to is probed in the home folder ($HOME is "user" here), which
    // comes back in the same form as every other candidate: without its trailing "/".
    const std::string locked = folder + "/locked";
    ASSERT_EQ(::mkdir(locked.c_str(), 0500), 0);
    EXPECT_EQ(DriveProbeFolder(locked, mount), mountWritable ? mount : folder);
    EXPECT_EQ(DriveProbeFolder(home.Path("vanished"), mount), mount);
}

}  // namespace
}  // namespace dorvane
