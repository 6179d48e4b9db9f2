// A wipe record the start cannot follow now is kept, and the user told what is still there: never
// dropped, never said to be done, while the plain tree it names may still be on the drive.

#include <cerrno>
#include <filesystem>
#include <map>

#include "CloseFixture.h"
#include "core/StateParts.h"
#include "core/state/Settings.h"
#include "folder/store/RecordedWipe.h"
#include "platform/FaultPlan.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

class WipeRecordKeptTest : public CloseTest {
  protected:
    // A close killed once its tree is under the work name, nothing of it wiped yet.
    void SetUp() override {
        CloseTest::SetUp();
        Write(Session(".dat"), PreviousDataFile());
        SettingsOf(st).ErasingStandard = 1;
        MakeTree(3000, 81);
        ASSERT_EQ(RunKilledAtNamedStep("close.tree-moved", [&] { CloseNow(); }), ChildEnd::Killed);
        const std::optional<WipeRecord> read = ReadWipeRecord(st);
        ASSERT_TRUE(read.has_value());
        record = *read;
        ASSERT_TRUE(PathExists(record.work));
    }
    std::string StillThere(const std::string& left) const {
        return FinishedWipeMessage(drive + "Docs", {left}, "", {});
    }
    // The wipe done once the start can follow the record.
    void ExpectFinishedNext() {
        ui.messages.clear();
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(ui.messages, std::vector<std::string>{FinishedWipeMessage(drive + "Docs", {}, "", {})});
        EXPECT_FALSE(PathExists(record.work));
        ExpectNothingOfOursLeft();
    }

    WipeRecord record;
};

TEST_F(WipeRecordKeptTest, ARecordThatCannotBeReadOnceIsKept) {
    for (const FaultKind kind : {FaultKind::Open, FaultKind::Read, FaultKind::Status}) {
        SCOPED_TRACE(FaultKindName(kind));
        FaultPlan plan;
        plan.FailCall(kind, 1, EIO);
        {
            const ScopedFaultPlan installed(plan);
            FinishInterruptedWipe(st, ui);
            EXPECT_TRUE(plan.Fired());
        }
        EXPECT_EQ(ui.messages, std::vector<std::string>{UnreadableWipeRecordMessage(WipeRecordPath(st))});
        EXPECT_TRUE(PathExists(WipeRecordPath(st)));
        EXPECT_EQ(FilesBelow(record.work).size(), 3u);
        ui.messages.clear();
    }
    ExpectFinishedNext();
}

// Something else under our work name, or a work name that cannot be looked at: never "wiped".
TEST_F(WipeRecordKeptTest, AWorkNameThatIsNotTheRecordedTreeKeepsTheRecord) {
    std::filesystem::rename(record.work, record.work + "-held");
    ::mkdir(record.work.c_str(), 0700);
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(ui.messages, std::vector<std::string>{StillThere(record.work)});
    EXPECT_TRUE(PathExists(WipeRecordPath(st)));
    ::rmdir(record.work.c_str());
    std::filesystem::rename(record.work + "-held", record.work);
    ExpectFinishedNext();
}

// The drive renumbered (a reboot, a remount): the record follows the drive it was made on.
TEST_F(WipeRecordKeptTest, ADriveWhoseDeviceNumberChangedIsStillWiped) {
    WipeRecord renumbered = record;
    renumbered.device += 7;
    for (WipeRecordFile& file : renumbered.files) file.device += 7;
    WriteWipeRecord(st, renumbered);
    ExpectFinishedNext();
}

// The drive not there (not mounted yet): the record waits for it.
TEST_F(WipeRecordKeptTest, ARecordWhoseDriveIsAbsentWaitsForIt) {
    const std::string away = drive.substr(0, drive.size() - 1) + "-away";
    std::filesystem::rename(drive, away);
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(ui.messages, std::vector<std::string>{DriveAwayMessage(drive + "Docs", false)});
    EXPECT_TRUE(PathExists(WipeRecordPath(st)));
    // Another file system mounted at the drive's place is not the drive either.
    ::mkdir(drive.c_str(), 0700);
    ui.messages.clear();
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(ui.messages, std::vector<std::string>{DriveAwayMessage(drive + "Docs", false)});
    ::rmdir(drive.c_str());
    std::filesystem::rename(away, drive);
    ExpectFinishedNext();
}

}  // namespace
}  // namespace dorvane::testing
