#include <unistd.h>

#include "FolderFixture.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "folder/store/SystemFolder.h"
#include "support/ScopedEnv.h"

namespace dorvane::testing {
namespace {

class SystemFolderTest : public FolderTest {};

TEST_F(SystemFolderTest, RefusesTheSystemFoldersAndWhatHoldsThem) {
    // Data and work directories inside the drive, as when the drive is the home folder.
    const std::string system = Make("sys");
    Make("sys/data");
    Make("sys/work");
    Make("loc");
    PathsOf(st).WinDir = system + "/data";
    PathsOf(st).TempDir = system + "/work/";
    SettingsOf(st).PrivateFolderLocation = drive + "loc";
    Make("user");
    ScopedEnv homeVar("HOME", drive + "user/me");
    ::symlink((drive + "sys").c_str(), (drive + "alias").c_str());

    const struct {
        std::string folder;
        bool allowed;
    } cases[] = {
        {drive + "sys", false},       // holds WinDir and TempDir
        {drive + "sys/data", false},  // WinDir itself
        {drive + "sys/work", false},  // TempDir without its "/"
        {drive + "loc", false},       // the location
        {drive + "loc/", false},
        {drive + "alias", false},  // a symlink to the folder holding them
        {drive + "sys/../loc", false},
        {drive + "user", false},  // holds $HOME
        {drive + "documents and settings", false},
        {drive + "Documents", true},
        {drive + "lo", true},  // a prefix of a name is not a component
        {drive + "sys2", true},
        {drive + "sys/data/inner", true},  // inside, not holding
        {"/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNotSystemFolder(st, c.folder), c.allowed) << c.folder;
}

TEST_F(SystemFolderTest, NamesOfTheSystemFoldersWithoutTheirRoot) {
    SettingsOf(st).PrivateFolderLocation = "/Work";
    PathsOf(st).WinDir = "/windows";
    PathsOf(st).TempDir = "/tmp/";
    EXPECT_TRUE(IsSystemFolderName(st, "work"));
    EXPECT_TRUE(IsSystemFolderName(st, "windows"));
    EXPECT_TRUE(IsSystemFolderName(st, "tmp"));
    EXPECT_TRUE(IsSystemFolderName(st, "documents and settings"));
    EXPECT_FALSE(IsSystemFolderName(st, "letters"));
}

}  // namespace
}  // namespace dorvane::testing
