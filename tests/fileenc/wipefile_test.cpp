#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "../core/CoreFixture.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/Settings.h"
#include "fileenc/WipeFile.h"
#include "platform/FaultPlan.h"
#include "support/FaultTable.h"

namespace dorvane {
namespace {

// Remembers the folder's names at every event-loop turn, so a test sees the rename.
class WatchingUi : public testing::ScriptedUi {
  public:
    std::string folder;
    std::set<std::string> namesSeen;
    void LetEventsRun() override {
        ScriptedUi::LetEventsRun();
        if (folder.empty()) return;
        for (const auto& entry : ListDirectory(folder)) namesSeen.insert(entry.name);
    }
};

class WipeFileTest : public testing::CoreTest {
  protected:
    std::string Content(std::size_t size) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
        return bytes;
    }
};

struct PatternWrite {
    std::int64_t offset;
    std::size_t size;
    char pattern;
    bool operator==(const PatternWrite&) const = default;
};

std::vector<PatternWrite> Schedule(std::int64_t length, int passes, int* blocks = nullptr) {
    std::vector<PatternWrite> writes;
    int done = 0;
    ForEachWipeWrite(
        length, passes,
        [&](std::int64_t offset, std::string_view pattern) {
            const bool uniform =
                pattern.find_first_not_of(pattern.empty() ? '\0' : pattern[0]) == std::string::npos;
            EXPECT_TRUE(uniform);
            writes.push_back({offset, pattern.size(), pattern.empty() ? '\0' : pattern[0]});
        },
        [&] { ++done; });
    if (blocks) *blocks = done;
    return writes;
}

TEST(WipeSchedule, ThreePatternsPerBlockAtTheSameOffsetForEveryPass) {
    const char patterns[] = {'\x55', '\xAA', '\x00'};
    // One byte past two full blocks: two full blocks and a 1-byte remainder per pass.
    const std::int64_t length = 2 * WipeBlockSize + 1;
    std::vector<PatternWrite> expected;
    for (int pass = 0; pass < 2; ++pass)
        for (std::int64_t offset : {std::int64_t{0}, WipeBlockSize, 2 * WipeBlockSize})
            for (char p : patterns)
                expected.push_back(
                    {offset, offset == 2 * WipeBlockSize ? 1u : std::size_t(WipeBlockSize), p});
    int blocks = 0;
    EXPECT_EQ(Schedule(length, 2, &blocks), expected);
    EXPECT_EQ(blocks, 6);

    // Exactly one block: written whole at offset 0, once per pass.
    std::vector<PatternWrite> oneBlock;
    for (int pass = 0; pass < 3; ++pass)
        for (char p : patterns) oneBlock.push_back({0, std::size_t(WipeBlockSize), p});
    EXPECT_EQ(Schedule(WipeBlockSize, 3), oneBlock);

    EXPECT_EQ(Schedule(10, 1),
              (std::vector<PatternWrite>{{0, 10, '\x55'}, {0, 10, '\xAA'}, {0, 10, '\x00'}}));
    EXPECT_TRUE(Schedule(0, 3).empty());
    EXPECT_TRUE(Schedule(10, 0).empty());
}

TEST_F(WipeFileTest, OverwritesWithZerosLastAndKeepsTheFileInWipeOnlyMode) {
    const std::string dir = Folder("d");
    const std::string path = dir + "/big.bin";
    const std::size_t size = static_cast<std::size_t>(WipeBlockSize) + 1;
    for (int standard : {1, 3}) {
        Write(path, Content(size));
        ::chmod(path.c_str(), 0400);  // read-only: step one makes it writable
        SettingsOf(st).ErasingStandard = standard;
        WipeFile(st, ui, path, WipeOnly);
        EXPECT_EQ(Read(path), std::string(size, '\0')) << standard;
    }
    EXPECT_TRUE(ui.sleeps.empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(WipeFileTest, DeleteModeWaitsRenamesToASameLengthNameInTheFolderAndDeletes) {
    const struct {
        int standard;
        int waitMs;
    } cases[] = {{1, 1800}, {2, 2800}, {3, 3800}};
    for (const auto& c : cases) {
        std::string folderName = "d";
        folderName += std::to_string(c.standard);
        const std::string dir = Folder(folderName);
        const std::string name = "report-" + std::to_string(c.standard) + ".txt";
        Write(dir + "/" + name, Content(1000));
        Write(dir + "/neighbour", "stays");
        SettingsOf(st).ErasingStandard = c.standard;
        WatchingUi wui;
        wui.folder = dir;

        WipeFile(st, wui, dir + "/" + name, WipeAndDelete);
        EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"neighbour"}));
        EXPECT_EQ(Read(dir + "/neighbour"), "stays");
        EXPECT_EQ(wui.sleeps, (std::vector<int>{c.waitMs}));

        std::set<std::string> others = wui.namesSeen;
        others.erase(name);
        others.erase("neighbour");
        ASSERT_EQ(others.size(), 1u) << "one random name was seen";
        const std::string random = *others.begin();
        EXPECT_EQ(random.size(), name.size());
        for (char ch : random) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << random;
    }
}

TEST_F(WipeFileTest, EmptyFileIsStillRenamedAndDeleted) {
    const std::string dir = Folder("d");
    Write(dir + "/empty", "");
    WipeFile(st, ui, dir + "/empty", WipeAndDelete);
    EXPECT_TRUE(NamesIn(dir).empty());
}

TEST_F(WipeFileTest, StandardZeroTouchesNothing) {
    const std::string dir = Folder("d");
    SettingsOf(st).ErasingStandard = 0;
    for (int mode : {WipeAndDelete, WipeOnly}) {
        Write(dir + "/keep", "contents");
        WipeFile(st, ui, dir + "/keep", mode);
        EXPECT_EQ(Read(dir + "/keep"), "contents") << mode;
    }
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"keep"}));
    EXPECT_TRUE(ui.sleeps.empty());
}

TEST_F(WipeFileTest, NeverActsThroughASymlinkAndReportsAccessDenied) {
    const std::string dir = Folder("d");
    Write(dir + "/target", "precious");
    ::symlink((dir + "/target").c_str(), (dir + "/link").c_str());

    WipeFile(st, ui, dir + "/link", WipeAndDelete);
    EXPECT_EQ(Read(dir + "/target"), "precious");
    EXPECT_TRUE(IsSymlink(dir + "/link"));
    // The path as it is on disk: an upper-cased one names a file that does not exist.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"\n---> " + dir + "/link" +
                                                     "\nACCESS DENIED.\nREAD ONLY DEVICE OR FILE OPEN BY "
                                                     "ANOTHER PROGRAM."}));
    EXPECT_EQ(ui.messageButtons, (std::vector<MessageButtonSet>{MessageButtonSet::Ok}));

    WipeFile(st, ui, dir + "/missing", WipeAndDelete);  // silently nothing
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(WipeFileTest, RandomRenameNeverReplacesAFile) {
    // Every one-character name but one is taken: the rename must find the free one.
    const std::string dir = Folder("d");
    const std::string alnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (char ch : alnum)
        if (ch != 'q' && ch != 'Z') Write(dir + "/" + std::string(1, ch), std::string(1, ch));
    Write(dir + "/q", "to wipe");

    WipeFile(st, ui, dir + "/q", WipeAndDelete);
    const auto names = NamesIn(dir);
    EXPECT_EQ(names.size(), alnum.size() - 2);
    for (const std::string& name : names) EXPECT_EQ(Read(dir + "/" + name), name);
}

// A batch of files of a folder that holds more than one batch: every file ends as zeros under its
// own name, whatever it was, while the others of the table are refused one by one.
TEST_F(WipeFileTest, BatchedWipeOverwritesEveryFileAndRefusesEachOtherOneAlone) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit low = before;
    low.rlim_cur = 40;  // a batch of 10
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    ASSERT_EQ(WipeBatchSize(), 10u);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);

    const std::string dir = Folder("d");
    std::vector<WipeEntry> entries;
    std::vector<WipeOutcome> want;
    for (int i = 0; i < 25; ++i) {
        entries.push_back({dir + "/f" + std::to_string(i), std::nullopt});
        Write(entries.back().path, Content(static_cast<std::size_t>(i == 3 ? WipeBlockSize + 9 : 100 * i)));
        want.push_back(WipeOutcome::Overwritten);
    }
    ::chmod(entries[4].path.c_str(), 0400);  // made writable first
    // Expected as stored: f5 is, f6 has another modification time since.
    struct stat info {};
    ::stat(entries[5].path.c_str(), &info);
    entries[5].expected = WipeExpectation{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    ::stat(entries[6].path.c_str(), &info);
    entries[6].expected =
        WipeExpectation{info.st_dev, info.st_ino, info.st_size, {info.st_mtim.tv_sec - 5, 0}};
    want[6] = WipeOutcome::NotTheFile;
    // f7 is as stored, but has gained a second name: the other name keeps its bytes.
    ::stat(entries[7].path.c_str(), &info);
    entries[7].expected = WipeExpectation{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    ::link(entries[7].path.c_str(), (dir + "/second-name").c_str());
    want[7] = WipeOutcome::NotTheFile;
    Write(dir + "/target", "precious");
    ::symlink((dir + "/target").c_str(), (dir + "/link").c_str());
    entries.push_back({dir + "/link", std::nullopt});
    want.push_back(WipeOutcome::AccessDenied);
    entries.push_back({dir + "/missing", std::nullopt});
    want.push_back(WipeOutcome::Missing);

    SettingsOf(st).ErasingStandard = 2;
    std::vector<std::size_t> done;
    low.rlim_cur = 40;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const std::vector<WipeOutcome> outcomes =
        WipeFiles(st, ui, entries, [&](std::size_t index, WipeOutcome) { done.push_back(index); });
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);

    EXPECT_EQ(outcomes, want);
    std::sort(done.begin(), done.end());
    ASSERT_EQ(done.size(), entries.size());
    for (std::size_t i = 0; i < done.size(); ++i) EXPECT_EQ(done[i], i);
    for (int i = 0; i < 25; ++i) {
        const std::size_t size = static_cast<std::size_t>(i == 3 ? WipeBlockSize + 9 : 100 * i);
        EXPECT_EQ(Read(entries[static_cast<std::size_t>(i)].path),
                  i == 6 || i == 7 ? Content(size) : std::string(size, '\0'))
            << i;
    }
    EXPECT_EQ(Read(dir + "/target"), "precious");
    EXPECT_TRUE(ui.messages.empty());  // the caller reports
}

// Each file of the batch is flushed alone after every pattern (its writeback started as it was
// written), never the whole file system; a failing flush or write, or a file changed between two
// patterns, ends only that file, while a failing start of the writeback changes nothing.
TEST_F(WipeFileTest, BatchedWipeFlushesEachFileAloneAndAFailureEndsOnlyItsFile) {
    const std::string dir = Folder("d");
    std::vector<WipeEntry> entries;
    for (int i = 0; i < 6; ++i) {
        entries.push_back({dir + "/f" + std::to_string(i), std::nullopt});
        Write(entries.back().path, Content(1000));
    }
    SettingsOf(st).ErasingStandard = 1;
    {
        FaultPlan plan;
        const testing::ScopedFaultPlan installed(plan);
        EXPECT_EQ(WipeFiles(st, ui, entries), std::vector<WipeOutcome>(6, WipeOutcome::Overwritten));
        // Three patterns, each started and flushed once per file.
        EXPECT_EQ(plan.Calls(FaultKind::Fsync), 3 * 6 * 2);
    }
    for (const WipeEntry& entry : entries) Write(entry.path, Content(1000));
    {
        // First pattern: file 0's start fails, file 1's write fails, and after the five starts one
        // of the five flushes fails (they run at once: which file's is not known).
        FaultPlan plan;
        plan.FailCall(FaultKind::Fsync, 1, EIO);
        plan.FailCall(FaultKind::Write, 2, ENOSPC);
        plan.FailCall(FaultKind::Fsync, 5 + 3, EIO);
        const testing::ScopedFaultPlan installed(plan);
        const std::vector<WipeOutcome> outcomes = WipeFiles(st, ui, entries);
        EXPECT_EQ(plan.Calls(FaultKind::Fsync), 5 * 2 + 2 * 4 * 2);
        ASSERT_EQ(outcomes.size(), 6u);
        EXPECT_EQ(outcomes[1], WipeOutcome::Failed);
        EXPECT_EQ(Read(entries[1].path), Content(1000));
        // What was written stays written; the files the batch went on with end as zeros.
        int flushFailed = 0;
        for (const std::size_t i : {0, 2, 3, 4, 5}) {
            if (outcomes[i] == WipeOutcome::Failed) {
                ++flushFailed;
                EXPECT_EQ(Read(entries[i].path), std::string(1000, '\x55')) << i;
            } else {
                EXPECT_EQ(outcomes[i], WipeOutcome::Overwritten) << i;
                EXPECT_EQ(Read(entries[i].path), std::string(1000, '\0')) << i;
            }
        }
        EXPECT_EQ(flushFailed, 1);
    }
    // Another program appends to file 2 once its first pattern is written.
    class AppendingUi : public testing::ScriptedUi {
      public:
        std::string path;
        int turns = 0;
        void LetEventsRun() override {
            // Opening takes one turn per file; the turn after file 2's first pattern is the 9th.
            if (++turns == 9) {
                FileHandle file = FileHandle::Open(path, FileHandle::Mode::Append);
                file.Append("more");
            }
        }
    } appending;
    appending.path = entries[2].path;
    for (const WipeEntry& entry : entries) Write(entry.path, Content(1000));
    std::vector<WipeOutcome> want(6, WipeOutcome::Overwritten);
    want[2] = WipeOutcome::NotTheFile;
    SettingsOf(st).ErasingStandard = 1;
    EXPECT_EQ(WipeFiles(st, appending, entries), want);
    EXPECT_EQ(Read(entries[2].path), std::string(1000, '\x55') + "more");
    EXPECT_EQ(Read(entries[3].path), std::string(1000, '\0'));
}

// Between two patterns each file is looked up by its name in the folder its path named when the
// batch began: a file renamed in its folder is left as it is from then on, while a file whose
// folder was renamed is still the file opened, under its name, and is overwritten to the end.
TEST_F(WipeFileTest, BatchedWipeFollowsEachFileInTheFolderItWasFoundIn) {
    const std::string a = Folder("a");
    const std::string b = Folder("b");
    const std::vector<WipeEntry> entries = {
        {a + "/f0", std::nullopt}, {a + "/f1", std::nullopt}, {b + "/f2", std::nullopt}};
    for (const WipeEntry& entry : entries) Write(entry.path, Content(1000));
    class RenamingUi : public testing::ScriptedUi {
      public:
        std::string a, b;
        int turns = 0;
        void LetEventsRun() override {
            // Opening takes one turn per file; the turn after the last first pattern is the 6th.
            if (++turns == 6) {
                EXPECT_EQ(::rename((a + "/f1").c_str(), (a + "/g1").c_str()), 0);
                EXPECT_EQ(::rename(b.c_str(), (b + "-moved").c_str()), 0);
            }
        }
    } renaming;
    renaming.a = a;
    renaming.b = b;
    SettingsOf(st).ErasingStandard = 1;
    EXPECT_EQ(WipeFiles(st, renaming, entries),
              (std::vector<WipeOutcome>{WipeOutcome::Overwritten, WipeOutcome::NotTheFile,
                                        WipeOutcome::Overwritten}));
    EXPECT_EQ(Read(a + "/f0"), std::string(1000, '\0'));
    EXPECT_EQ(Read(a + "/g1"), std::string(1000, '\x55'));
    EXPECT_EQ(Read(b + "-moved/f2"), std::string(1000, '\0'));
}

// A batch large enough goes in two halves by turns, one written while the other is flushed: still
// every file flushed alone after each of its patterns, a file changed between two of its patterns
// left as it is, and a failing flush (which file's is not known: the halves overlap) ending only its
// file, with a whole pattern written.
TEST_F(WipeFileTest, BatchInTurnsStillFlushesEachPatternAndAFailureEndsOnlyItsFile) {
    const std::string dir = Folder("d");
    std::vector<WipeEntry> entries;
    for (int i = 0; i < 40; ++i) {
        entries.push_back({dir + "/f" + std::to_string(i), std::nullopt});
        Write(entries.back().path, Content(1000));
    }
    SettingsOf(st).ErasingStandard = 1;
    {
        FaultPlan plan;
        plan.FailCall(FaultKind::Fsync, 30, EIO);
        const testing::ScopedFaultPlan installed(plan);
        const std::vector<WipeOutcome> outcomes = WipeFiles(st, ui, entries);
        EXPECT_TRUE(plan.Fired());
        int failed = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string now = Read(entries[i].path);
            if (outcomes[i] == WipeOutcome::Failed) {
                ++failed;
                EXPECT_TRUE(now == std::string(1000, '\x55') || now == std::string(1000, '\xAA')) << i;
            } else {
                EXPECT_EQ(outcomes[i], WipeOutcome::Overwritten) << i;
                EXPECT_EQ(now, std::string(1000, '\0')) << i;
            }
        }
        EXPECT_LE(failed, 1);  // the failing call may have been a writeback start, which decides nothing
    }
    // Another program appends to file 2 once its first pattern is written (40 turns to open, then
    // one per file written).
    class AppendingUi : public testing::ScriptedUi {
      public:
        std::string path;
        int turns = 0;
        void LetEventsRun() override {
            if (++turns == 43) {
                FileHandle file = FileHandle::Open(path, FileHandle::Mode::Append);
                file.Append("more");
            }
        }
    } appending;
    appending.path = entries[2].path;
    for (const WipeEntry& entry : entries) Write(entry.path, Content(1000));
    std::vector<WipeOutcome> want(entries.size(), WipeOutcome::Overwritten);
    want[2] = WipeOutcome::NotTheFile;
    FaultPlan counting;
    {
        const testing::ScopedFaultPlan installed(counting);
        EXPECT_EQ(WipeFiles(st, appending, entries), want);
    }
    // Three patterns, each started and flushed once per file; file 2 only once.
    EXPECT_EQ(counting.Calls(FaultKind::Fsync), 3 * 39 * 2 + 2);
    EXPECT_EQ(Read(entries[2].path), std::string(1000, '\x55') + "more");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i != 2) {
            EXPECT_EQ(Read(entries[i].path), std::string(1000, '\0')) << i;
        }
    }
}

}  // namespace
}  // namespace dorvane
