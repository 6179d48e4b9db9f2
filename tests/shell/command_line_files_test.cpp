/*
 * Tests how file names given on the command line are taken. AbsoluteArgument must make a name
 * absolute against the real current folder, without resolving the name itself, or return "" when
 * it is no file name. TakeCommandLineFiles must accept the batch only for a program named dorvane
 * and only when every entry is a regular, non-link file. Accepted names land in the drop list.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "ShellFixture.h"
#include "core/State.h"
#include "shell/CommandLineFiles.h"

namespace dorvane {
namespace {

class CommandLineFilesTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        std::filesystem::create_directories(home.Path("top"));
        // The canonical form makes the expected paths match the real folder even when the
        // temporary home is reached through a symlink.
        top = std::filesystem::canonical(home.Path("top")).string();
        std::filesystem::create_directories(top + "/dir");
        std::filesystem::create_directories(top + "/work");
        // "x " checks that a trailing space survives. Each file holds its own name as content.
        for (const char* name : {"/work/a", "/work/b", "/dir/c", "/work/x "}) Write(top + name, name);
        // A link to work/a, used to check that a link is neither resolved nor accepted.
        ASSERT_EQ(::symlink((top + "/work/a").c_str(), (top + "/work/link").c_str()), 0);
        // The current folder belongs to the whole process and the tests change it, so it is saved
        // here and restored in TearDown.
        before = std::filesystem::current_path();
    }
    void TearDown() override {
        std::filesystem::current_path(before);
        ShellTest::TearDown();
    }

    std::string top;
    std::filesystem::path before;
};

TEST_F(CommandLineFilesTest, RelativeNamesBecomeAbsoluteAtTheirRealFolder) {
    std::filesystem::current_path(top + "/work");
    EXPECT_EQ(AbsoluteArgument("a"), top + "/work/a");
    EXPECT_EQ(AbsoluteArgument("./b"), top + "/work/b");
    EXPECT_EQ(AbsoluteArgument("../dir/c"), top + "/dir/c");
    EXPECT_EQ(AbsoluteArgument("x "), top + "/work/x ");
    // The result keeps the link's own name, not the path of its target.
    EXPECT_EQ(AbsoluteArgument("link"), top + "/work/link") << "the name itself is not resolved";
    // An absolute path is normalised too: "work/../work" collapses to "work".
    EXPECT_EQ(AbsoluteArgument(top + "/work/../work/a"), top + "/work/a");
    // An empty name, a folder with a trailing slash, "..", "." and a name in a missing folder all
    // give "".
    for (const char* none : {"", "dir/", "..", ".", "missing/a"})
        EXPECT_EQ(AbsoluteArgument(none), "") << none;
}

TEST_F(CommandLineFilesTest, FilesAreTakenOnlyWhenEveryOneIsAReadableFile) {
    const std::string a = top + "/work/a", b = top + "/work/b", c = top + "/dir/c";
    struct Case {
        std::string program;
        std::vector<std::string> files;
        bool taken;
    };
    // The base name must be "dorvane" in any letter case, with nothing added. An empty list, or
    // any entry that is missing, a folder, a link or empty, refuses the whole batch.
    const std::vector<Case> cases = {
        {"/usr/bin/dorvane", {a, b, c}, true},
        {"/usr/bin/DORVANE", {a}, true},
        {"/usr/bin/dorvane.bin", {a}, false},
        {"/usr/bin/other", {a}, false},
        {"/usr/bin/dorvane", {}, false},
        {"/usr/bin/dorvane", {a, top + "/work/missing"}, false},
        {"/usr/bin/dorvane", {a, top + "/dir"}, false},
        {"/usr/bin/dorvane", {a, top + "/work/link"}, false},
        {"/usr/bin/dorvane", {a, ""}, false},
    };
    for (const Case& k : cases) {
        State fresh;
        EXPECT_EQ(TakeCommandLineFiles(fresh, k.program, k.files), k.taken)
            << k.program << " " << k.files.size();
        // A refusal must leave the drop list empty, not partly filled.
        EXPECT_EQ(fresh.Lists.DroppedFileCount, k.taken ? static_cast<int>(k.files.size()) : 0);
    }
    State fresh;
    ASSERT_TRUE(TakeCommandLineFiles(fresh, "/usr/bin/dorvane", {a, b, c}));
    // The list starts at index 1 and holds the last argument first, then the others in order.
    EXPECT_EQ(fresh.Lists.DroppedFiles[1], c) << "the last one first";
    EXPECT_EQ(fresh.Lists.DroppedFiles[2], a);
    EXPECT_EQ(fresh.Lists.DroppedFiles[3], b);

    State small;
    // With a limit of 3, three files are refused and two are taken.
    small.Look.MaxFolderFiles = 3;
    EXPECT_FALSE(TakeCommandLineFiles(small, "/usr/bin/dorvane", {a, b, c})) << "as large a drop is ignored";
    EXPECT_TRUE(TakeCommandLineFiles(small, "/usr/bin/dorvane", {a, b}));
}

}  // namespace
}  // namespace dorvane
