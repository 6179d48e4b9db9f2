/*
 * Tests path joining and the two kinds of work file. CreateUniqueFile must return a distinct,
 * empty, regular file under one slash in the folder, named prefix + 12 characters + suffix, with
 * mode 0600. CreateAnonymousWorkFile must return a file that can be written and read back yet
 * leaves no entry in its folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/WorkFiles.h"
#include "support/TempHome.h"

namespace dorvane {
namespace {

using testing::TempHome;

TEST(JoinFolder, PutsExactlyOneSlashBetweenFolderAndName) {
    struct Case {
        const char* folder;
        const char* joined;
    };
    // An empty folder gives the bare name, with no leading slash.
    for (const Case& c :
         {Case{"/data", "/data/x"}, Case{"/data/", "/data/x"}, Case{"/", "/x"}, Case{"", "x"}})
        EXPECT_EQ(JoinFolder(c.folder, "x"), c.joined) << c.folder;
    std::string empty;
    AddTrailingSlash(empty);
    EXPECT_EQ(empty, "") << "an empty folder stays empty";
}

TEST(CreateUniqueFile, MakesAFreshPrivateFileUnderTheGivenPattern) {
    TempHome home;
    // The folder is tried without and with a trailing slash, and both must give exactly one slash
    // before the name.
    for (const std::string& folder : {home.Dir(), home.Dir() + "/"}) {
        std::string first;
        std::string second;
        FileHandle a = CreateUniqueFile(folder, ".pre-", ".tmp", first);
        FileHandle b = CreateUniqueFile(folder, ".pre-", ".tmp", second);
        EXPECT_NE(first, second);
        for (const std::string& path : {first, second}) {
            const std::string name = path.substr(path.rfind('/') + 1);
            EXPECT_EQ(path, home.Dir() + "/" + name);
            // 5 for ".pre-", 12 in the middle and 4 for ".tmp", 21 in all. It is an ASSERT so the
            // substr checks below never run on a name of another length.
            ASSERT_EQ(name.size(), 5u + 12u + 4u) << name;
            EXPECT_EQ(name.substr(0, 5), ".pre-");
            EXPECT_EQ(name.substr(17), ".tmp");
            struct stat info {};
            // lstat does not follow links, so a symlink at the path would not count as a regular
            // file.
            ASSERT_EQ(::lstat(path.c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode));
            // The 07777 mask keeps the setuid, setgid and sticky bits too, so only exactly 0600
            // passes.
            EXPECT_EQ(info.st_mode & 07777, 0600u);
            EXPECT_EQ(info.st_size, 0);
        }
    }
}

TEST(CreateAnonymousWorkFile, LeavesNoNameBehind) {
    TempHome home;
    FileHandle work = CreateAnonymousWorkFile(home.Dir() + "/");
    work.Append("ciphertext");
    EXPECT_EQ(work.ReadAt(0, 10), "ciphertext");
    // The folder must be empty even while the handle is open and holds data.
    EXPECT_TRUE(ListDirectory(home.Dir()).empty());
}

}  // namespace
}  // namespace dorvane
