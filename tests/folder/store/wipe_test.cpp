// The tree wipe: a close removes only what it stored, unchanged; deleting removes the tree without
// following links; the wait window's steps and pauses; the try dialog for a removal refused.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "FolderFixture.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "fileenc/WipeFile.h"
#include "folder/store/FolderScan.h"
#include "folder/store/FolderWipe.h"
#include "folder/store/RecordedWipe.h"
#include "folder/store/WipeRecord.h"
#include "platform/KillPoint.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"
#include "support/WindowlessFolderUi.h"

namespace dorvane::testing {
namespace {

class RecordingFolderUi : public WindowlessFolderUi {
  public:
    explicit RecordingFolderUi(Ui& ui) : WindowlessFolderUi(ui) {}
    void PutOnClipboard(const std::string& text) override { clipboard = text; }
    std::optional<WaitCentre> FolderWindowCentre() override { return WaitCentre{4321, 1234}; }
    std::string clipboard;
};

class Wipe : public FolderTest {
  protected:
    FolderTree Scan(ScanMode mode = ScanMode::Closing) { return ScanFolderTree(st, ui, drive, "F", mode); }
    TreeWipeOutcome WipeClosed(const FolderTree& tree) {
        return WipeClosedFolder(st, ui, fui, tree, "(abcdefgh)");
    }
    std::vector<std::string> DriveNames() { return NamesIn(drive.substr(0, drive.size() - 1)); }
    // Where a close's wipe puts what it did not store.
    std::string Aside() const { return UnstoredFolderName(drive + "F", 1); }
    // The folder, whole where it was when nothing of it was touched, or what was not stored, aside.
    std::string Left() const { return PathExists(drive + "F") ? drive + "F" : Aside(); }
    std::string LeftName() const { return Left().substr(drive.size()); }
    // Every regular file below folder, by its path relative to it, with its bytes.
    static std::map<std::string, std::string> FilesBelow(const std::string& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files[entry.path().string().substr(folder.size() + 1)] =
                    TempHome::ReadFile(entry.path().string());
        return files;
    }
    std::string ReadFd(int fd, std::size_t size) {
        std::string bytes(size, '\x7F');
        EXPECT_EQ(::pread(fd, bytes.data(), size, 0), static_cast<ssize_t>(size));
        return bytes;
    }
    RecordingFolderUi fui{ui};
};

TEST_F(Wipe, ClosingOverwritesAndRemovesEverythingStoredWithTheStepsAndPauses) {
    Make("F");
    Make("F/sub");
    Make("F/sub/deeper");
    const std::string kept = Put("F/sub/data", RandomBytes(3000, 1));
    Put("F/a", "aaa");
    Put("F/sub/deeper/b", "");
    ::chmod(kept.c_str(), 0400);
    ::chmod((drive + "F/sub").c_str(), 0500);
    const int fd = ::open(kept.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    FolderTree tree = Scan();
    SettingsOf(st).ErasingStandard = 1;
    const TreeWipeOutcome outcome = WipeClosed(tree);

    EXPECT_TRUE(DriveNames().empty());
    EXPECT_TRUE(outcome.unwiped.empty());
    EXPECT_TRUE(outcome.leftIn.empty());
    EXPECT_FALSE(PathExists(WipeRecordPath(st)));
    EXPECT_EQ(ReadFd(fd, 3000), std::string(3000, '\0'));  // overwritten in place before it went
    ::close(fd);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.waitTexts, std::vector<std::string>{"Wiping folder. Wait....."});
    // Over the Private Folder window, wherever an earlier wait window stood.
    EXPECT_EQ(DialogOf(st).WaitCentreX, 4321);
    EXPECT_EQ(DialogOf(st).WaitCentreY, 1234);
    EXPECT_EQ(ui.percentages,
              (std::vector<long>{19, 37, 56, 60, 64, 68, 72, 76, 76, 80, 84, 84, 88, 92, 92, 96, 100}));
    EXPECT_EQ(ui.sleeps, std::vector<int>(14, 350));
    EXPECT_FALSE(ui.waitShown);
    EXPECT_EQ(ProcessOf(st).LongWorkDepth, 0);
}

TEST_F(Wipe, ClosingPutsWhatItDidNotStoreAsideUnderANameOfItsOwn) {
    for (const int standard : {2, 0}) {
        SCOPED_TRACE(standard);
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        ui.messages.clear();
        Make("F");
        Make("F/sub");
        Make("F/sub/deeper");
        Put("F/sub/deeper/stored", "stored");
        const std::string outside = Put("outside", "outside stays");
        const std::string linkedOutside = Put("linked", "linked stays");
        const std::string hardLink = drive + "F/sub/hard";
        ASSERT_EQ(::link(linkedOutside.c_str(), hardLink.c_str()), 0);
        const std::string changed = Put("F/sub/changed", "before");
        const std::string replaced = Put("F/replaced", "stored");
        Put("F/plain", "plain");
        FolderTree tree = Scan();

        Write(changed + ".tmp", "");  // a file made after the scan
        {
            FileHandle f = FileHandle::Open(changed, FileHandle::Mode::Append);
            f.Append(" and after");
        }
        ::unlink(replaced.c_str());
        ASSERT_EQ(::symlink(outside.c_str(), replaced.c_str()), 0);

        SettingsOf(st).ErasingStandard = standard;
        const TreeWipeOutcome outcome = WipeClosed(tree);

        EXPECT_EQ(Read(outside), "outside stays");
        EXPECT_EQ(Read(linkedOutside), "linked stays");
        EXPECT_TRUE(outcome.unwiped.empty());
        // What was not stored takes its own names again, aside under a name that says so, never
        // the folder's own; the stored files are gone.
        EXPECT_EQ(outcome.leftIn, Aside());
        EXPECT_EQ(DriveNames(), (std::vector<std::string>{"F (not stored)", "linked", "outside"}));
        EXPECT_EQ(NamesIn(Aside()), (std::vector<std::string>{"replaced", "sub"}));
        EXPECT_TRUE(IsSymlink(Aside() + "/replaced"));
        EXPECT_EQ(NamesIn(Aside() + "/sub"), (std::vector<std::string>{"changed", "changed.tmp"}));
        EXPECT_EQ(Read(Aside() + "/sub/changed"), "before and after");
        EXPECT_EQ(NotStoredLeft(outcome).size(), 3u);
        EXPECT_TRUE(ui.messages.empty()) << "the close tells";
        EXPECT_FALSE(PathExists(WipeRecordPath(st)));
    }
    EXPECT_EQ(ChangedFilesMessage("/d/x"),
              "\n\nWARNING:  FILES CHANGED WHILE CLOSING ARE NOT STORED !\n\nTHEY ARE LEFT IN /d/x\n"
              "COPY THEM ELSEWHERE, THEN DELETE THAT FOLDER.");
}

// Without wiping, a file's first look is the one taken while the tree is read under its work
// name; the deletion looks again, so a file changed after that first look is left, changes kept.
TEST_F(Wipe, ClosingWithoutWipingLeavesAFileChangedAfterItsFirstLook) {
    class ChangingUi : public ScriptedUi {
      public:
        explicit ChangingUi(std::string drive) : drive_(std::move(drive)) {}
        void LetEventsRun() override {
            ScriptedUi::LetEventsRun();
            if (changed_) return;
            for (const DirEntry& entry : ListDirectory(drive_.substr(0, drive_.size() - 1))) {
                const std::string& name = entry.name;
                if (name.rfind(".dorvane-", 0) != 0) continue;
                for (const char* file : {"/sub/a", "/sub/b"}) {
                    FileHandle f = FileHandle::Open(drive_ + name + file, FileHandle::Mode::Append);
                    f.Append(" changed");
                }
                changed_ = true;
            }
        }

      private:
        std::string drive_;
        bool changed_ = false;
    };
    Make("F");
    Make("F/sub");
    Put("F/sub/a", "stored a");
    Put("F/sub/b", "stored b");
    Put("F/c", "stored c");
    FolderTree tree = Scan();
    SettingsOf(st).ErasingStandard = 0;
    ChangingUi changing(drive);
    const TreeWipeOutcome outcome = WipeClosedFolder(st, changing, fui, tree, "(abcdefgh)");

    EXPECT_EQ(outcome.leftIn, Aside());
    EXPECT_TRUE(outcome.unwiped.empty());
    EXPECT_EQ(FilesBelow(Aside()), (std::map<std::string, std::string>{{"sub/a", "stored a changed"},
                                                                       {"sub/b", "stored b changed"}}));
    EXPECT_FALSE(PathExists(WipeRecordPath(st)));
}

TEST_F(Wipe, DeletingRemovesLinksNotTheirTargets) {
    Make("F");
    Make("F/sub");
    const std::string outside = Put("outside", "target");
    Make("elsewhere");
    Put("elsewhere/file", "kept");
    ::symlink(outside.c_str(), (drive + "F/link").c_str());
    ::symlink((drive + "elsewhere").c_str(), (drive + "F/sub/dirlink").c_str());
    ::mkfifo((drive + "F/fifo").c_str(), 0600);
    Put("F/sub/x", "x");
    for (const int standard : {0, 1}) {
        if (standard == 1) {
            Make("F");
            Put("F/y", "y");
            ::symlink(outside.c_str(), (drive + "F/link").c_str());
            ::link(outside.c_str(), (drive + "F/second-name").c_str());  // unlinked, never overwritten
        }
        SettingsOf(st).ErasingStandard = standard;
        DeleteFolders(st, ui, fui, drive + "F");
        EXPECT_FALSE(PathExists(drive + "F")) << standard;
        EXPECT_EQ(Read(outside), "target");
        EXPECT_EQ(Read(drive + "elsewhere/file"), "kept");
    }
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.sleeps, std::vector<int>(14, 350));  // the wiping run alone pauses
}

TEST_F(Wipe, DeletingAFolderWithoutEntriesRemovesIt) {
    Make("F");
    DeleteFolders(st, ui, fui, drive + "F");
    EXPECT_FALSE(PathExists(drive + "F"));
    EXPECT_TRUE(ui.waitTexts.empty());
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(Wipe, RefusedRemovalAsksTenTimesThenGivesUpWithoutEndingTheProgram) {
    if (::geteuid() == 0) GTEST_SKIP() << "root removes anything";
    Make("F");
    Put("F/x", "x");
    FolderTree tree = Scan(ScanMode::Deleting);
    ::chmod(drive.c_str(), 0500);  // the folder itself cannot leave its parent
    SettingsOf(st).ErasingStandard = 0;
    WipeAndRemoveTree(st, ui, fui, tree);
    ::chmod(drive.c_str(), 0700);

    ASSERT_EQ(ui.messages.size(), 11u);
    EXPECT_EQ(ui.messages[0], FolderInUseMessage(1));
    EXPECT_EQ(ui.messages[9],
              "Dorvane cannot close the folder because a Private Folder file is open.\n\n"
              "Please, CLOSE IMMEDIATELY ALL APPLICATIONS POINTING TO PRIVATE FOLDER.\n\n"
              "Then press <OK> of this message box.  This is try n \xB0 10 / 10.");
    const std::string folder = drive + "F";
    EXPECT_EQ(ui.messages[10],
              "Dorvane has recorded that you tried 10 times unsuccessfully!\n"
              "Sorry, YOU MUST DELETE OPEN FOLDER MANUALLY (e.g. by Explorer).\n"
              "NAME OF FOLDER TO DELETE: --> " +
                  folder +
                  "\nNow Dorvane stops.\n"
                  "Notice: this message has been just copied to clipboard.");
    EXPECT_EQ(fui.clipboard, "*** Dorvane message ***\r\n\r\n" + GiveUpLines(folder, "\r\n"));
    EXPECT_TRUE(PathExists(folder));
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(Wipe, TreeWithoutDirectoriesIsLeftAlone) {
    FolderTree tree;
    tree.drive = drive;
    tree.name = "F";
    WipeAndRemoveTree(st, ui, fui, tree);
    EXPECT_EQ(ui.eventTurns, 0);
}

}  // namespace
}  // namespace dorvane::testing

namespace dorvane::testing {
namespace {

// Whatever file step fails during a close's wipe, a file made after the scan and the target of a
// stored file's second name keep their bytes; after the next start the file made after the scan is
// where it was made, or aside with what else was not stored, and nothing of ours is left.
TEST_F(Wipe, ClosingUnderAnyFailingFileStepNeverTouchesWhatWasNotStored) {
    std::string linkedOutside;
    FolderTree tree;
    const auto prepare = [&] {
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        std::filesystem::remove(WipeRecordPath(st));
        Make("F");
        Make("F/sub");
        linkedOutside = Put("linked", "linked stays");
        ::link(linkedOutside.c_str(), (drive + "F/sub/hard").c_str());
        Put("F/sub/a", RandomBytes(700, 1));
        Put("F/b", "bbb");
        tree = ScanFolderTree(st, ui, drive, "F", ScanMode::Closing);
        Put("F/sub/new", "made after the scan");
        ui.messages.clear();
    };
    const auto wipe = [&] {
        try {
            WipeClosed(tree);
        } catch (const RuntimeError&) {
            // Nothing touched: the folder is whole where it was.
        }
    };
    const auto check = [&](const std::string& row) {
        SCOPED_TRACE(row);
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(Read(linkedOutside), "linked stays");
        ASSERT_TRUE(IsRegularFile(Left() + "/sub/new")) << row;
        EXPECT_EQ(Read(Left() + "/sub/new"), "made after the scan");
        EXPECT_EQ(DriveNames(), (std::vector<std::string>{LeftName(), "linked"}));
        EXPECT_FALSE(PathExists(WipeRecordPath(st)));
    };
    SettingsOf(st).ErasingStandard = 1;
    const auto run = [&] {
        wipe();
        return true;
    };
    const long steps =
        RunFaultTable({prepare, run, [&](const FaultRun& row) { check(row.row); }, {}, AnyStep});
    EXPECT_GT(steps, 5);
}

}  // namespace
}  // namespace dorvane::testing

namespace dorvane::testing {
namespace {

// A close's wipe ended by SIGKILL at seeded moments, then the next start: what was not stored is
// aside under its own names, the stored files are gone, and nothing of ours is left.
TEST_F(Wipe, ClosingKilledAnywhereIsFinishedAtTheNextStart) {
    std::map<std::string, std::string> before;
    std::string linkedOutside;
    FolderTree tree;
    const auto prepare = [&] {
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        std::filesystem::remove(WipeRecordPath(st));
        Make("F");
        Make("F/sub");
        linkedOutside = Put("linked", "linked stays");
        ::link(linkedOutside.c_str(), (drive + "F/sub/hard").c_str());
        for (int i = 0; i < 20; ++i) Put("F/sub/f" + std::to_string(i), RandomBytes(20000, i));
        tree = ScanFolderTree(st, ui, drive, "F", ScanMode::Closing);
        Put("F/sub/new", "made after the scan");
        before = FilesBelow(drive + "F");
    };
    SettingsOf(st).ErasingStandard = 3;
    const auto wipe = [&] { WipeClosed(tree); };
    prepare();
    KillMoments moments(16, TimeOfRun(wipe));
    for (int run = 0; run < 16; ++run) {
        prepare();
        const ChildEnd end = RunKilledAfter(moments.Next(), wipe);
        SCOPED_TRACE(ToString(end) + " " + std::to_string(run));
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(Read(linkedOutside), "linked stays");
        EXPECT_EQ(DriveNames(), (std::vector<std::string>{LeftName(), "linked"}));
        // Killed before its record, the folder is as it was; after it, the wipe is finished.
        const auto now = FilesBelow(Left());
        if (now != before) {
            EXPECT_EQ(now, (std::map<std::string, std::string>{{"sub/new", "made after the scan"}}));
        }
        EXPECT_FALSE(PathExists(WipeRecordPath(st)));
    }
}

}  // namespace
}  // namespace dorvane::testing

namespace dorvane::testing {
namespace {

// Descriptors for a wipe batch of 10 while it lives.
class BatchesOfTen {
  public:
    BatchesOfTen() {
        ::getrlimit(RLIMIT_NOFILE, &before_);
        rlimit low = before_;
        low.rlim_cur = 40;
        ::setrlimit(RLIMIT_NOFILE, &low);
    }
    ~BatchesOfTen() { ::setrlimit(RLIMIT_NOFILE, &before_); }
    BatchesOfTen(const BatchesOfTen&) = delete;
    BatchesOfTen& operator=(const BatchesOfTen&) = delete;

  private:
    rlimit before_{};
};

// A close's tree of more files than a batch holds: at standard 1 each file's pattern is started
// and flushed on its own, and the record once per batch; killed at any step of the wipe, between
// two patterns of a batch included, the next start finishes it: the stored files are gone, what
// was not stored is aside, the second name's other file keeps its bytes. At standard 0 no file
// takes a filler name.
TEST_F(Wipe, ClosingWipesInBatchesAndAKillMidBatchIsFinishedAtTheNextStart) {
    const BatchesOfTen batches;
    ASSERT_EQ(WipeBatchSize(), 10u);

    constexpr int Files = 25;
    std::string linkedOutside;
    FolderTree tree;
    std::map<std::string, std::string> whole;
    const auto prepare = [&] {
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        std::filesystem::remove(WipeRecordPath(st));
        Make("F");
        Make("F/sub");
        linkedOutside = Put("linked", "linked stays");
        ::link(linkedOutside.c_str(), (drive + "F/sub/hard").c_str());
        for (int i = 0; i < Files; ++i) Put("F/sub/f" + std::to_string(i), RandomBytes(3000 + 100 * i, i));
        tree = ScanFolderTree(st, ui, drive, "F", ScanMode::Closing);
        Put("F/sub/new", "made after the scan");
        whole = FilesBelow(drive + "F");
    };
    const auto wipe = [&] { WipeClosed(tree); };
    // Killed before its record is written, the folder is as it was; from then on, the wipe is finished.
    const auto check = [&](const std::string& row, bool recorded) {
        SCOPED_TRACE(row);
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(Read(linkedOutside), "linked stays");
        EXPECT_EQ(DriveNames(), (std::vector<std::string>{LeftName(), "linked"}));
        const auto now = FilesBelow(Left());
        if (recorded || now != whole) {
            EXPECT_EQ(now, (std::map<std::string, std::string>{{"sub/new", "made after the scan"}}));
        }
        EXPECT_FALSE(PathExists(WipeRecordPath(st)));
    };

    SettingsOf(st).ErasingStandard = 1;
    prepare();
    FaultPlan counting;
    {
        const ScopedFaultPlan installed(counting);
        wipe();
    }
    check("not killed", true);

    prepare();
    const std::vector<std::string> points = KillPointsOf(wipe);
    EXPECT_EQ(std::count(points.begin(), points.end(), "wipe.overwrite-begun"), 3);
    EXPECT_EQ(std::count(points.begin(), points.end(), "wipe.overwritten"), Files);
    const std::size_t recordedAt = static_cast<std::size_t>(
        std::find(points.begin(), points.end(), "close.wipe-recorded") - points.begin());
    ASSERT_LT(recordedAt, points.size());
    for (std::size_t step = 1; step <= points.size(); ++step) {
        prepare();
        EXPECT_EQ(RunKilledAtStep(static_cast<int>(step), wipe), ChildEnd::Killed);
        check("killed at " + points[step - 1] + " #" + std::to_string(step), step > recordedAt);
    }

    SettingsOf(st).ErasingStandard = 3;
    prepare();
    KillMoments moments(29, TimeOfRun(wipe));
    for (int run = 0; run < 12; ++run) {
        prepare();
        const ChildEnd end = RunKilledAfter(moments.Next(), wipe);
        check("standard 3, " + ToString(end) + " " + std::to_string(run), false);
    }

    SettingsOf(st).ErasingStandard = 0;
    prepare();
    FaultPlan plain;
    {
        const ScopedFaultPlan installed(plain);
        wipe();
    }
    check("standard 0", true);
    // The record put in place, the tree's move to the work name and aside; the rest plain deletions.
    EXPECT_EQ(plain.Calls(FaultKind::Rename), 3);
    EXPECT_EQ(plain.Calls(FaultKind::Unlink), Files + 2);
    // Beyond what a close without wiping flushes: each file's three patterns, each with its
    // writeback started and then flushed (never the whole file system), and the record once per
    // batch (once per file would be 25).
    EXPECT_EQ(counting.Calls(FaultKind::Fsync), plain.Calls(FaultKind::Fsync) + Files * 3 * 2 + 3);
}

// A batch's files are deleted while the next batch is overwritten. A file replaced after its
// overwrite is left, aside with what was not stored; a file whose deletion fails there is deleted
// with the rest, after the directories' renames, and nothing is told.
TEST_F(Wipe, ABatchDeletedBesideTheNextLeavesAReplacedFileAndRetriesAFailedOne) {
    const BatchesOfTen batches;
    ASSERT_EQ(WipeBatchSize(), 10u);
    Make("F");
    Make("F/sub");
    for (int i = 0; i < 25; ++i) Put("F/sub/f" + std::to_string(i), RandomBytes(3000, i));
    const FolderTree tree = Scan();
    // The scan's order decides which files make the first batch; the wipe finds them under the
    // tree's work name.
    static std::string folder;
    static std::string replaced;
    folder = drive;
    replaced = tree.files.front().path.substr(drive.size() + 1);
    static int overwritten = 0;
    overwritten = 0;
    SetKillPointHook([](const char* step) {
        // The first batch is overwritten, its deletion not begun: another program puts a file of
        // its own under one of its names.
        if (std::string(step) != "wipe.overwritten" || ++overwritten != 10) return;
        for (const std::string& name : NamesIn(folder.substr(0, folder.size() - 1))) {
            if (name.rfind(".dorvane-", 0) != 0) continue;
            const std::string path = folder + name + replaced;
            // The old file kept elsewhere, so that the new one cannot take its inode number.
            ::rename(path.c_str(), (folder + "kept").c_str());
            TempHome::WriteFile(path, "theirs");
        }
    });
    FaultPlan plan;
    for (long nth = 1; nth <= 3; ++nth) plan.FailCall(FaultKind::Unlink, nth, EIO);
    SettingsOf(st).ErasingStandard = 1;
    TreeWipeOutcome outcome;
    {
        const ScopedFaultPlan installed(plan);
        outcome = WipeClosed(tree);
    }
    SetKillPointHook(nullptr);

    EXPECT_TRUE(outcome.unwiped.empty());
    EXPECT_GE(plan.Calls(FaultKind::Unlink), 25 + 3 - 1) << "the three that failed went again";
    EXPECT_EQ(FilesBelow(Aside()), (std::map<std::string, std::string>{{replaced.substr(1), "theirs"}}));
    EXPECT_EQ(DriveNames(), (std::vector<std::string>{"F (not stored)", "kept"}));
    EXPECT_FALSE(PathExists(WipeRecordPath(st)));
}

// The threads alive at each overwritten file of a wipe, by batch (each batch's first overwritten
// file starts a new set).
std::vector<std::set<std::string>> threadsByBatch;
void NoteThreads(const char* step) {
    const std::string name = step;
    if (name == "wipe.overwrite-begun") threadsByBatch.emplace_back();
    if (name != "wipe.overwritten" || threadsByBatch.empty()) return;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        threadsByBatch.back().insert(task.path().filename().string());
}

// A wipe of several batches starts its flush and deletion threads once and keeps them to its end:
// the threads at work in the last batch are those of the batch before.
TEST_F(Wipe, AWipeOfSeveralBatchesKeepsItsThreads) {
    const BatchesOfTen batches;
    ASSERT_EQ(WipeBatchSize(), 10u);
    Make("F");
    for (int i = 0; i < 35; ++i) Put("F/f" + std::to_string(i), RandomBytes(2000 + i, i));
    const FolderTree tree = Scan();
    SettingsOf(st).ErasingStandard = 1;
    threadsByBatch.clear();
    SetKillPointHook(NoteThreads);
    WipeClosed(tree);
    SetKillPointHook(nullptr);
    ASSERT_EQ(threadsByBatch.size(), 4u);
    EXPECT_FALSE(PathExists(drive + "F"));
    // The first batch has no deletion behind it yet; from the second on, the same threads.
    EXPECT_EQ(threadsByBatch[2], threadsByBatch[1]);
    EXPECT_EQ(threadsByBatch[3], threadsByBatch[1]);
}

}  // namespace
}  // namespace dorvane::testing
