// The tree scan: its order, what it passes over, its refusals when closing, its limits.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "FolderFixture.h"
#include "core/StateParts.h"
#include "core/state/Look.h"
#include "folder/store/FolderScan.h"
#include "platform/FaultPlan.h"
#include "support/FaultTable.h"

namespace dorvane::testing {
namespace {

// Fixture whose Run scans the folder "F" below the test drive; each test builds its tree with Make
// and Put first.
class Scan : public FolderTest {
  protected:
    // Closing is the default mode and refuses what it cannot store; tests pass ScanMode::Deleting
    // where such entries must be gathered instead.
    FolderTree Run(ScanMode mode = ScanMode::Closing) { return ScanFolderTree(st, ui, drive, "F", mode); }
    // Tags each file with its directory number, so one comparison checks both the file order and
    // where each file sits: "…/a/m@2" is m in the second listed directory.
    static std::vector<std::string> PathsOf(const FolderTree& tree) {
        std::vector<std::string> paths;
        for (const FolderTreeFile& f : tree.files)
            paths.push_back(f.path + "@" + std::to_string(f.directory));
        return paths;
    }
};

TEST_F(Scan, DirectoriesFollowTheSearchOrderAndFilesTheirDirectories) {
    for (const char* d : {"F", "F/b", "F/a", "F/a/c", "F/a/c/e", "F/b/d"}) Make(d);
    Put("F/z.txt", "zz");
    Put("F/a/c/e/deep", "12345");
    Put("F/b/one", "1");
    Put("F/b/d/two", "");
    Put("F/a/m", "mmm");
    Put("F/a/b", "bb");
    const FolderTree tree = Run();
    const std::string r = drive + "F";
    // The subfolders of a directory are listed together in name order, then each is descended into
    // before its next sibling: made as b before a, a still comes first, and a/c/e, found under
    // a/c, precedes b/d.
    EXPECT_EQ(tree.dirs,
              (std::vector<std::string>{r, r + "/a", r + "/b", r + "/a/c", r + "/a/c/e", r + "/b/d"}));
    // Files follow their directories' order, by name within one, with 1-based directory numbers:
    // a/c/e is listed fifth, so deep is @5.
    EXPECT_EQ(PathsOf(tree),
              (std::vector<std::string>{r + "/z.txt@1", r + "/a/b@2", r + "/a/m@2", r + "/b/one@3",
                                        r + "/a/c/e/deep@5", r + "/b/d/two@6"}));
    // 2 + 5 + 1 + 0 + 3 + 2 bytes.
    EXPECT_EQ(tree.totalBytes, 13);
    EXPECT_EQ(tree.files[4].size, 5);
    EXPECT_EQ(tree.files[4].attributes, AttrArchive);
    EXPECT_EQ(tree.files[4].times.write, GetFileTimes(r + "/a/c/e/deep").write);
}

// Times to the tenth of a microsecond and the read-only bit reach the data file as the scan saw them.
TEST_F(Scan, TimesAndReadOnlyGoThroughTheDataFileTo100Nanoseconds) {
    Make("F");
    const std::string path = Put("F/x", "x");
    // Access time first, then write time; the nanoseconds are whole hundreds, so rounding to the
    // 100-nanosecond unit cannot hide a loss.
    const timespec times[2] = {{1000000000, 123456700}, {1100000000, 987654300}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    ::chmod(path.c_str(), 0444);
    FolderTree tree = Run();
    const ReadBack back = ReadData(WriteData(tree));
    ASSERT_EQ(back.files.size(), 1u);
    EXPECT_EQ(back.files[0].attributes, AttrArchive | AttrReadOnly);
    EXPECT_EQ(back.files[0].times.access, FileTimeFromUnix(1000000000, 123456700));
    EXPECT_EQ(back.files[0].times.write, FileTimeFromUnix(1100000000, 987654300));
    // The creation time is not set here, so it is only checked to come back as the scan saw it.
    EXPECT_EQ(back.files[0].times.creation, tree.files[0].times.creation);
}

TEST_F(Scan, OnlyDotAndDotDotArePassedOver) {
    Make("F");
    Make("F/dir.");
    // Trailing dots, a name of dots, blanks at both ends and a leading dot are all kept: 2
    // directories (F and F/dir.) and 5 files.
    for (const char* name : {"F/x.", "F/...", "F/ blank ", "F/.hidden", "F/dir./in"}) Put(name, "n");
    const FolderTree tree = Run();
    EXPECT_EQ(tree.dirs.size(), 2u);
    EXPECT_EQ(tree.files.size(), 5u);
}

TEST_F(Scan, EmptyFolderHasNoDirectoryAndEmptySubfoldersCountNothing) {
    Make("F");
    // An empty folder yields no directory, not even its own; once it has subfolders, all three
    // appear though no file does.
    EXPECT_TRUE(Run().dirs.empty());
    Make("F/a");
    Make("F/a/b");
    const FolderTree tree = Run();
    EXPECT_EQ(tree.dirs.size(), 3u);
    EXPECT_TRUE(tree.files.empty());
    EXPECT_EQ(tree.totalBytes, 0);
}

TEST_F(Scan, ClosingRefusesWhatItCannotStoreNamingIt) {
    const std::string outside = Put("outside", "secret");
    struct Case {
        const char* what;
        std::function<std::string()> make;  // the offending path
    };
    const std::vector<Case> cases = {
        {"symlink to a file",
         [&] {
             const std::string p = drive + "F/link";
             ::symlink(outside.c_str(), p.c_str());
             return p;
         }},
        {"symlink to a folder",
         [&] {
             const std::string p = drive + "F/sub/dirlink";
             ::symlink(drive.c_str(), p.c_str());
             return p;
         }},
        {"FIFO",
         [&] {
             const std::string p = drive + "F/fifo";
             ::mkfifo(p.c_str(), 0600);
             return p;
         }},
        {"backslash in a file name", [&] { return Put("F/a\\b", "x"); }},
        {"backslash in a folder name", [&] { return Make("F/sub/c\\d"); }},
    };
    for (const Case& c : cases) {
        // The folder is rebuilt for each case, so the previous case's offender cannot be refused
        // in place of this one.
        std::filesystem::remove_all(drive + "F");
        Make("F");
        Make("F/sub");
        Put("F/sub/ok", "fine");
        const std::string bad = c.make();
        try {
            Run();
            ADD_FAILURE() << c.what << " was not refused";
        } catch (const FolderScanRefused& e) {
            EXPECT_EQ(e.Path(), bad) << c.what;
        }
        // Deleting takes them as entries to unlink (or, a backslash, as any name).
        EXPECT_NO_THROW(Run(ScanMode::Deleting)) << c.what;
    }
    // The path stands on a line of its own between the heading and the list of reasons.
    EXPECT_EQ(ScanRefusalMessage("/d/F/link"),
              "\nSORRY:  Dorvane CANNOT STORE\n/d/F/link\n\n(LINK, DEVICE, MOUNT POINT, UNREADABLE FILE OR "
              "NAME WITH \\)");
}

// A file its owner may read is not opened only to learn so: a folder of many files would pay an open
// and a close for each. The opening is left to the files the bits do not show readable.
TEST_F(Scan, ClosingOpensNoFileItsModeShowsReadable) {
    Make("F");
    Make("F/sub");
    for (const char* name : {"F/a", "F/sub/b"}) Put(name, "x");
    ::chmod((drive + "F/sub/b").c_str(), 0400);
    FaultPlan plan;
    {
        const ScopedFaultPlan installed(plan);
        EXPECT_EQ(Run().files.size(), 2u);
    }
    // The plan only counts here; zero opens covers both the plain and the owner-only file.
    EXPECT_EQ(plan.Calls(FaultKind::Open), 0);
}

TEST_F(Scan, UnreadableFileIsRefusedAndUnlistableFolderAborts) {
    // Mode bits do not stop root, so the refusal below could not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads everything";
    Make("F");
    const std::string locked = Put("F/locked", "x");
    ::chmod(locked.c_str(), 0);
    try {
        Run();
        ADD_FAILURE() << "unreadable file not refused";
    } catch (const FolderScanRefused& e) {
        EXPECT_EQ(e.Path(), locked);
    }
    ::chmod(locked.c_str(), 0600);
    const std::string closed = Make("F/closed");
    Put("F/closed/inside", "x");
    ::chmod(closed.c_str(), 0);
    // A folder that cannot be listed would drop files that the wipe then removes: the scan stops.
    EXPECT_THROW(Run(ScanMode::Deleting), RuntimeError);
    ::chmod(closed.c_str(), 0700);
}

TEST_F(Scan, DeletingGathersOtherEntriesWithoutFollowingThem) {
    Make("F");
    const std::string outside = Put("outside", "secret");
    ::symlink(outside.c_str(), (drive + "F/link").c_str());
    ::symlink(drive.c_str(), (drive + "F/dirlink").c_str());
    const FolderTree tree = Run(ScanMode::Deleting);
    // Both links land in others, in name order, and the link to the drive is not descended: F
    // stays the only directory.
    EXPECT_EQ(tree.others, (std::vector<std::string>{drive + "F/dirlink", drive + "F/link"}));
    EXPECT_EQ(tree.dirs.size(), 1u);
}

TEST_F(Scan, LimitsPassAtTheirValueAndEndTheProgramPastIt) {
    // Three directories counting F itself, and five entries below it, subfolders and files
    // together: a, b, x, y, z.
    LookOf(st).MaxFolderDirs = 3;
    LookOf(st).MaxFolderFiles = 5;
    Make("F");
    Make("F/a");
    Make("F/b");
    Put("F/x", "1");
    Put("F/a/y", "2");
    Put("F/b/z", "3");
    EXPECT_EQ(Run().dirs.size(), 3u);  // 3 directories, 5 entries below the folder

    // A sixth entry passes the entry limit; the message speaks of files.
    Put("F/b/w", "4");
    EXPECT_THROW(Run(), ProcessEnded);
    EXPECT_EQ(ui.infoBoxes.back(), "Private Folder|Sorry:  I can manage max. 5 files!");

    ::unlink((drive + "F/b/w").c_str());
    ::unlink((drive + "F/b/z").c_str());
    // With w and z gone the entries are a, b, x, y, c, still five, but F, a, b and b/c make four
    // directories.
    Make("F/b/c");
    EXPECT_THROW(Run(), ProcessEnded);
    EXPECT_EQ(ui.infoBoxes.back(), "Private Folder|Sorry:  I can manage max. 3 directories!");
}

TEST_F(Scan, SixHundredDirectoriesAndSixteenThousandEntriesGoIntoADataFileAndBack) {
    Make("F");
    // F with d1 to d599 makes 600 directories; the files spread over the 599 subfolders bring the
    // entries below F to 599 + 15401 = 16000.
    for (int d = 1; d < 600; ++d) Make("F/d" + std::to_string(d));
    for (int f = 0; f < 16000 - 599; ++f)
        Put("F/d" + std::to_string(1 + f % 599) + "/f" + std::to_string(f), "");
    FolderTree tree = Run();
    ASSERT_EQ(tree.dirs.size(), 600u);
    ASSERT_EQ(tree.files.size(), 15401u);
    const ReadBack back = ReadData(WriteData(tree));
    EXPECT_EQ(back.dirs, tree.dirs);
    ASSERT_EQ(back.files.size(), tree.files.size());
    EXPECT_EQ(back.files.back().path, tree.files.back().path);

    // Entry 16001 ends the program.
    Put("F/one-more", "");
    EXPECT_THROW(Run(), ProcessEnded);
    // d600 replaces one-more and f0 is removed, so entries stay at 16000 while directories reach
    // 601.
    Make("F/d600");
    ::unlink((drive + "F/one-more").c_str());
    ::unlink((drive + "F/d1/f0").c_str());
    EXPECT_THROW(Run(), ProcessEnded);
    EXPECT_EQ(ui.infoBoxes.back(), "Private Folder|Sorry:  I can manage max. 600 directories!");
}

}  // namespace
}  // namespace dorvane::testing
