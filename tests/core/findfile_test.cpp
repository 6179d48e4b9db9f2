#include <gtest/gtest.h>

#include <unistd.h>

#include "CoreFixture.h"
#include "core/FindFile.h"

namespace dorvane {
namespace {

using FindFileTest = testing::CoreTest;

// Eight "?" kept apart from ")" so no "??)" trigraph is read.
#define Any8 "????????"

TEST(FileSpec, WildcardRules) {
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"README", "*.*", true},  // "*.*" also takes names without a dot
        {".cfg", "*.*", true},
        {"a.b.c", "*.*", true},
        {"report.TXT", "*.txt", true},
        {"Report.txt", "REPORT.*", true},
        {"report", "report.*", true},
        {"report.txt", "*.doc", false},
        {"(abcdefgh).log", "(" Any8 ").log", true},
        {"(ABCDEFGH).LOG", "(" Any8 ").log", true},
        {"(abc).log", "(" Any8 ").log", false},
        {"(abcdefghi).log", "(" Any8 ").log", false},
        {"(abcdefgh).log.bak", "(" Any8 ").log", false},
        {"(abcdefgh).dat", "(" Any8 ").*", true},
        {"a.dat", "*.dat", true},
        {"a.dat.old", "*.dat", false},
        {"abcbc", "a*bc", true},
        {"abcb", "a*bc", false},
        {"x", "?", true},
        {"", "?", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesFileSpec(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

class FindFileTree : public FindFileTest {
  protected:
    void SetUp() override {
        FindFileTest::SetUp();
        root = Folder("tree") + "/";
        Write(root + "b.txt", "");
        Write(root + "A.txt", "");
        Write(root + "README", "");
        Folder("tree/.cfg");
        Write(root + ".cfg/inner.txt", "");
        Folder("tree/sub");
        Write(root + "sub/z.txt", "");
        Folder("tree/sub/deep");
        Write(root + "sub/deep/y.dat", "");
        ::symlink((root + "sub").c_str(), (root + "link").c_str());
    }
    std::string root;
};

TEST_F(FindFileTree, ListsEachFolderSortedThenItsSubfoldersDepthFirst) {
    FileSearch finder(ui);
    finder.SetPath(root);
    finder.SetFileSpec("*.*");
    std::vector<std::string> list;
    ASSERT_TRUE(finder.FindAllFiles(list));
    EXPECT_EQ(list, (std::vector<std::string>{
                        "",
                        root + ".cfg",
                        root + "A.txt",
                        root + "README",
                        root + "b.txt",
                        root + "link",  // listed, never followed
                        root + "sub",
                        root + ".cfg/inner.txt",
                        root + "sub/deep",
                        root + "sub/z.txt",
                        root + "sub/deep/y.dat",
                    }));
    EXPECT_FALSE(finder.PerformingSearch());

    finder.SetFileSpec("*.TXT");
    ASSERT_TRUE(finder.FindAllFiles(list));
    EXPECT_EQ(list, (std::vector<std::string>{"", root + "A.txt", root + "b.txt", root + ".cfg/inner.txt",
                                              root + "sub/z.txt"}));
}

TEST_F(FindFileTree, RefusesEmptyArgumentsAndAnswersEmptyWhenNothingMatches) {
    FileSearch finder(ui);
    std::vector<std::string> list{"untouched"};
    finder.SetPath(root);
    EXPECT_FALSE(finder.FindAllFiles(list));  // no FileSpec
    finder.SetPath("");
    finder.SetFileSpec("*.*");
    EXPECT_FALSE(finder.FindAllFiles(list));  // no Path
    EXPECT_EQ(list, (std::vector<std::string>{"untouched"}));

    finder.SetPath(root);
    finder.SetFileSpec("*.none");
    EXPECT_TRUE(finder.FindAllFiles(list));
    EXPECT_EQ(list, (std::vector<std::string>{""}));

    finder.SetPath(root + "vanished/");
    finder.SetFileSpec("*.*");
    EXPECT_TRUE(finder.FindAllFiles(list));
    EXPECT_EQ(list, (std::vector<std::string>{""}));
}

TEST_F(FindFileTree, EventsCanCancelAndASecondSearchStopsTheFirst) {
    FileSearch finder(ui);
    finder.SetPath(root);
    finder.SetFileSpec("*.txt");
    std::vector<std::string> events;
    finder.SearchStarted = [&] { events.push_back("started"); };
    finder.FileFound = [&](bool& cancel, std::string& name) {
        events.push_back(name);
        cancel = name == root + "b.txt";
    };
    finder.SearchDone = [&](long& count) { events.push_back("done " + std::to_string(count)); };

    std::vector<std::string> list;
    ASSERT_TRUE(finder.FindAllFiles(list));
    EXPECT_EQ(list, (std::vector<std::string>{"", root + "A.txt", root + "b.txt"}));
    EXPECT_EQ(events, (std::vector<std::string>{"started", root + "A.txt", root + "b.txt", "done 2"}));

    // A call made from inside a running search (through an event-loop turn) stops that search
    // and answers false itself.
    events.clear();
    bool nestedResult = true;
    std::vector<std::string> nestedList{"untouched"};
    finder.FileFound = [&](bool&, std::string&) { nestedResult = finder.FindAllFiles(nestedList); };
    ASSERT_TRUE(finder.FindAllFiles(list));
    EXPECT_FALSE(nestedResult);
    EXPECT_EQ(nestedList, (std::vector<std::string>{"untouched"}));
    EXPECT_EQ(list, (std::vector<std::string>{"", root + "A.txt"}));
    EXPECT_FALSE(finder.PerformingSearch());
}

}  // namespace
}  // namespace dorvane
