#include "folder/store/ParallelDeletion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/FaultPlan.h"
#include "platform/FileSystem.h"
#include "support/FaultTable.h"
#include "support/TempHome.h"

namespace dorvane {
namespace {

using testing::TempHome;

class ParallelDeletionTest : public ::testing::Test {
  protected:
    TempHome home;

    static std::vector<const std::string*> Of(const std::vector<std::string>& paths) {
        std::vector<const std::string*> of;
        for (const std::string& path : paths) of.push_back(&path);
        return of;
    }

    // The files' paths, each in one of dirs directories, each holding its own index.
    std::vector<std::string> MakeFiles(int count, int dirs) {
        std::vector<std::string> paths;
        const auto dir = [](int d) {
            std::string name = "d";
            return name.append(std::to_string(d));
        };
        for (int d = 0; d < dirs; ++d) ::mkdir(home.Path(dir(d)).c_str(), 0700);
        for (int i = 0; i < count; ++i) {
            paths.push_back(home.Path(dir(i * dirs / count).append("/f").append(std::to_string(i))));
            TempHome::WriteFile(paths.back(), std::to_string(i));
        }
        return paths;
    }
};

// Many files on several threads: every file the check accepts goes, every other one stays as it
// was, and each end is told once, on the calling thread.
TEST_F(ParallelDeletionTest, DeletesWhatTheCheckAcceptsAndTellsEachEndOnTheCallingThread) {
    std::vector<std::string> paths = MakeFiles(600, 7);
    paths.push_back(home.Path("d0/never-made"));
    const std::size_t missing = paths.size() - 1;
    const auto kept = [](std::size_t i) { return i % 5 == 3; };
    const std::thread::id caller = std::this_thread::get_id();
    std::multiset<std::size_t> told;
    bool elsewhere = false;
    const std::vector<FileDeletion> ends = DeleteFilesInParallel(
        Of(paths), [&](std::size_t i, const struct stat& info) { return S_ISREG(info.st_mode) && !kept(i); },
        [&](std::size_t i, FileDeletion) {
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            told.insert(i);
        });
    EXPECT_FALSE(elsewhere);
    ASSERT_EQ(told.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(told.count(i), 1u) << i;
    ASSERT_EQ(ends.size(), paths.size());
    EXPECT_EQ(ends[missing], FileDeletion::Gone);
    for (std::size_t i = 0; i < missing; ++i) {
        EXPECT_EQ(ends[i], kept(i) ? FileDeletion::NotTheFile : FileDeletion::Deleted) << i;
        EXPECT_EQ(PathExists(paths[i]), kept(i)) << i;
        if (kept(i)) {
            EXPECT_EQ(TempHome::ReadFile(paths[i]), std::to_string(i));
        }
    }
}

// What the check is shown is the entry itself, never what a symlink points to: a link the check
// refuses stays, and so does its target.
TEST_F(ParallelDeletionTest, TheCheckSeesASymlinkAsItself) {
    const std::vector<std::string> files = MakeFiles(1, 1);
    const std::string link = home.Path("d0/link");
    ASSERT_EQ(::symlink(files[0].c_str(), link.c_str()), 0);
    const std::vector<FileDeletion> ends = DeleteFilesInParallel(
        {&link}, [](std::size_t, const struct stat& info) { return S_ISREG(info.st_mode); }, {});
    EXPECT_EQ(ends, std::vector<FileDeletion>{FileDeletion::NotTheFile});
    EXPECT_TRUE(PathExists(link));
    EXPECT_EQ(TempHome::ReadFile(files[0]), "0");
}

// On one thread the calls come in order, so each failure hits a known file: a failed look leaves
// its file, a failed unlink is told as such with the file still there, and the others go on.
TEST_F(ParallelDeletionTest, AFailureEndsOnlyItsOwnFile) {
    struct Row {
        const char* name;
        FaultKind kind;
        long nth;  // the look-ups are the directory's open, then one per file
        FileDeletion end;
    };
    for (const Row& row : {Row{"look", FaultKind::Status, 3, FileDeletion::LookFailed},
                           Row{"unlink", FaultKind::Unlink, 2, FileDeletion::Failed}}) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(home.Path("d0"));
        const std::vector<std::string> paths = MakeFiles(3, 1);
        FaultPlan plan;
        plan.FailCall(row.kind, row.nth, EACCES);
        std::vector<FileDeletion> told(paths.size(), FileDeletion::Gone);
        std::vector<FileDeletion> ends;
        {
            const testing::ScopedFaultPlan installed(plan);
            ends = DeleteFilesInParallel(
                Of(paths), [](std::size_t, const struct stat&) { return true; },
                [&](std::size_t i, FileDeletion end) { told[i] = end; }, std::nullopt, 1);
        }
        EXPECT_TRUE(plan.Fired());
        EXPECT_EQ(ends, (std::vector<FileDeletion>{FileDeletion::Deleted, row.end, FileDeletion::Deleted}));
        EXPECT_EQ(told, ends);
        EXPECT_FALSE(PathExists(paths[0]));
        EXPECT_EQ(TempHome::ReadFile(paths[1]), "1");
        EXPECT_FALSE(PathExists(paths[2]));
    }
}

// Under a filler, every file goes without leaving anything behind, files of one name length in
// one directory racing for the same filler included; a file that already bears the filler's name
// is never replaced.
TEST_F(ParallelDeletionTest, UnderAFillerEveryFileGoesAndNoOtherFileIsReplaced) {
    const std::vector<std::string> paths = MakeFiles(300, 2);
    const std::string stranger = home.Path("d0/Zz");
    TempHome::WriteFile(stranger, "not ours");
    const std::vector<FileDeletion> ends = DeleteFilesInParallel(
        Of(paths), [](std::size_t, const struct stat& info) { return S_ISREG(info.st_mode); }, {},
        std::string_view("ZzZzZzZz"));
    EXPECT_EQ(ends, std::vector<FileDeletion>(paths.size(), FileDeletion::Deleted));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path("d0")))
        left.push_back(entry.path().string());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path("d1")))
        left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string>{stranger});
    EXPECT_EQ(TempHome::ReadFile(stranger), "not ours");
}

// Files of one name length in one directory, deleted side by side under one filler: each takes one
// stand-in name and goes, none retries a name another thread holds.
TEST_F(ParallelDeletionTest, UnderAFillerNoTwoThreadsRaceForOneName) {
    std::vector<std::string> paths;
    ::mkdir(home.Path("d").c_str(), 0700);
    for (int i = 100; i < 900; ++i) {
        paths.push_back(home.Path("d/f").append(std::to_string(i)));
        TempHome::WriteFile(paths.back(), std::to_string(i));
    }
    FaultPlan counting;
    std::vector<FileDeletion> ends;
    {
        const testing::ScopedFaultPlan installed(counting);
        ends = DeleteFilesInParallel(
            Of(paths), [](std::size_t, const struct stat& info) { return S_ISREG(info.st_mode); }, {},
            std::string_view("Qx7Qx7Qx"));
    }
    EXPECT_EQ(ends, std::vector<FileDeletion>(paths.size(), FileDeletion::Deleted));
    EXPECT_EQ(counting.Calls(FaultKind::Rename), static_cast<long>(paths.size()));
    EXPECT_TRUE(std::filesystem::is_empty(home.Path("d")));
}

// A file renamed to its filler that then cannot be unlinked takes its own name back.
TEST_F(ParallelDeletionTest, UnderAFillerAFileThatWillNotGoKeepsItsName) {
    const std::vector<std::string> paths = MakeFiles(3, 1);
    FaultPlan plan;
    plan.FailCall(FaultKind::Unlink, 2, EACCES);
    std::vector<FileDeletion> ends;
    {
        const testing::ScopedFaultPlan installed(plan);
        ends = DeleteFilesInParallel(
            Of(paths), [](std::size_t, const struct stat&) { return true; }, {}, std::string_view("Qq"), 1);
    }
    EXPECT_TRUE(plan.Fired());
    EXPECT_EQ(ends, (std::vector<FileDeletion>{FileDeletion::Deleted, FileDeletion::Failed,
                                               FileDeletion::Deleted}));
    EXPECT_EQ(TempHome::ReadFile(paths[1]), "1");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Path("d0")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ParallelDeletionTest, NothingToDeleteStartsNothing) {
    int told = 0;
    EXPECT_TRUE(DeleteFilesInParallel(
                    {}, [](std::size_t, const struct stat&) { return true; },
                    [&](std::size_t, FileDeletion) { ++told; })
                    .empty());
    EXPECT_EQ(told, 0);
}

}  // namespace
}  // namespace dorvane
