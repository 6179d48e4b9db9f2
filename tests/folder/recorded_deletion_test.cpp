// Delete folder with wiping on (the Private Folder window's and the password manager's): the tree is
// recorded before its first byte is touched, so that a kill anywhere leaves nothing that no record
// names (it was left at the drive root under a random name, files overwritten, names in clear).

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>

#include "core/StateParts.h"
#include "core/state/Settings.h"
#include "folder/FolderDeletion.h"
#include "folder/store/OpenedFolder.h"
#include "folder/store/RecordedWipe.h"
#include "folder/store/WipeRecord.h"
#include "platform/FaultPlan.h"
#include "shell/Startup.h"
#include "store/FolderFixture.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"
#include "support/WindowlessFolderUi.h"

namespace dorvane::testing {
namespace {

class RecordedDeletionTest : public FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        SettingsOf(st).ErasingStandard = 1;
    }
    void Prepare() {
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        std::filesystem::remove(WipeRecordPath(st));
        Make("Docs");
        Make("Docs/sub");
        Make("Docs/sub/deeper");
        Put("Docs/a.txt", "alpha");
        Put("Docs/sub/b.bin", RandomBytes(5000, 3));
        Put("Docs/sub/deeper/c.bin", RandomBytes(70000, 4));
        Put("outside", "the user's own");
        tree = Below(drive + "Docs");
        ui.messages.clear();
    }
    std::map<std::string, std::string> Below(const std::string& folder) {
        std::map<std::string, std::string> files;
        if (!std::filesystem::exists(folder)) return files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files[entry.path().string().substr(folder.size())] = Read(entry.path().string());
        return files;
    }
    std::vector<std::string> OnDrive() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(drive))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    void Delete() { RemovePlainFolder(st, ui, fui, drive + "Docs"); }

    WindowlessFolderUi fui{ui};
    std::map<std::string, std::string> tree;
};

TEST_F(RecordedDeletionTest, KilledAnywhereTheNextStartFinishesIt) {
    Prepare();
    std::vector<std::string> points = KillPointsOf([&] { Delete(); });
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    ASSERT_NE(std::find(points.begin(), points.end(), "wipe.dirs-renamed"), points.end());
    KillTally tally{"delete folder"};
    int whole = 0, gone = 0, neither = 0, leftovers = 0;
    const auto run = [&](const std::string& row, const std::function<ChildEnd()>& kill) {
        SCOPED_TRACE(row);
        Prepare();
        const ChildEnd end = kill();
        const bool recorded = PathExists(WipeRecordPath(st));
        tally.Count(end, recorded);
        ui.messages.clear();
        RepairAfterInterruption(st, ui);
        const std::vector<std::string> left = OnDrive();
        const bool isWhole =
            left == std::vector<std::string>{"Docs", "outside"} && Below(drive + "Docs") == tree;
        const bool isGone = left == std::vector<std::string>{"outside"};
        whole += isWhole;
        gone += isGone;
        neither += !isWhole && !isGone;
        leftovers += PathExists(WipeRecordPath(st));
        EXPECT_TRUE(isWhole || isGone) << ::testing::PrintToString(left);
        EXPECT_EQ(Read(drive + "outside"), "the user's own");
        EXPECT_FALSE(PathExists(WipeRecordPath(st)));
        if (recorded) {
            EXPECT_EQ(ui.messages, std::vector<std::string>{FinishedDeletionMessage(drive + "Docs", "")});
        }
    };
    for (const std::string& point : points)
        run(point, [&] { return RunKilledAtNamedStep(point, [&] { Delete(); }); });
    Prepare();
    KillMoments at(29, TimeOfRun([&] { Delete(); }));
    for (int moment = 0, runs = KillRunCount(12); moment < runs; ++moment)
        run("moment " + std::to_string(moment), [&] { return RunKilledAfter(at.Next(), [&] { Delete(); }); });
    std::cout << "delete folder: " << whole << " whole, " << gone << " gone, " << neither << " neither, "
              << leftovers << " records left\n";
}

// After any failing file step, the folder is whole where it was, or gone, or under a record the
// next start finishes; nothing of it is left where no record points.
TEST_F(RecordedDeletionTest, AnyFailingStepLeavesItWholeGoneOrRecorded) {
    const auto check = [&](const FaultRun& run) {
        SCOPED_TRACE(run.row);
        RepairAfterInterruption(st, ui);
        const std::vector<std::string> left = OnDrive();
        const bool isWhole =
            left == std::vector<std::string>{"Docs", "outside"} && Below(drive + "Docs") == tree;
        const bool isGone = left == std::vector<std::string>{"outside"};
        EXPECT_TRUE(isWhole || isGone || PathExists(WipeRecordPath(st))) << ::testing::PrintToString(left);
        if (isGone) {
            EXPECT_FALSE(PathExists(WipeRecordPath(st)));
        }
        EXPECT_EQ(Read(drive + "outside"), "the user's own");
    };
    // Delete folder reports nothing: what it met is told by the wipe. Success means the folder went.
    const auto deleted = [&] {
        Delete();
        return !PathExists(drive + "Docs") && !PathExists(WipeRecordPath(st));
    };
    // A failing look-up, removal of a folder, permission change or record removal leaves the
    // folder, or our record, for the next try: it must never be reported gone while either is there.
    const auto goneOnlyWhenGone = [](const FaultStep&) { return true; };
    FaultCase table{[&] { Prepare(); }, deleted, check, {}, AnyStep};
    table.errors = {EIO};
    for (const FaultKind kind : {FaultKind::Status, FaultKind::MakeFolder, FaultKind::RemoveFolder,
                                 FaultKind::Permissions, FaultKind::Bookkeeping})
        table.newerKinds.push_back({kind, goneOnlyWhenGone});
    const long steps = RunFaultTable(table);
    EXPECT_GT(steps, 10);
    std::cout << "delete folder fault table: " << steps << " calls failed in turn\n";
}

// A deletion that fails before it touches anything leaves the folder whole in its place, and noted
// as opened from its data file as it was: its next close asked whether it was (default No).
TEST_F(RecordedDeletionTest, AFolderLeftWholeByAFailedDeletionStaysNoted) {
    int unnoted = 0;
    const auto check = [&](const FaultRun& run) {
        SCOPED_TRACE(run.row);
        const bool isWhole =
            PathExists(drive + "Docs") && Below(drive + "Docs") == tree && !PathExists(WipeRecordPath(st));
        if (isWhole) {
            EXPECT_TRUE(IsFolderOpenedFrom(st, "(abcdefgh)", drive + "Docs"));
            unnoted += IsFolderOpenedFrom(st, "(abcdefgh)", drive + "Docs") ? 0 : 1;
        }
        RepairAfterInterruption(st, ui);
    };
    const auto prepare = [&] {
        Prepare();
        NoteFolderOpened(st, "(abcdefgh)", drive + "Docs");
    };
    const auto deleted = [&] {
        Delete();
        return !PathExists(drive + "Docs") && !PathExists(WipeRecordPath(st));
    };
    FaultCase table{prepare, deleted, check, {}, AnyStep};
    table.errors = {EIO};
    for (const FaultKind kind : {FaultKind::Status, FaultKind::Bookkeeping})
        table.newerKinds.push_back({kind, AnyStep});
    const long steps = RunFaultTable(table);
    std::cout << "delete folder fault table: " << steps << " calls failed in turn, " << unnoted
              << " left the folder whole and unnoted\n";
}

}  // namespace
}  // namespace dorvane::testing
