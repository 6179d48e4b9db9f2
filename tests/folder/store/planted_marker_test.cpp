// A closing marker that is not the program's own, naming the base of a recorded wipe: it is set
// aside like every other record, and ends nothing of the wipe's record, which the start follows.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

enum class Way { OtherOwner, SecondLink, WritableByOthers };

TEST_F(CloseTest, AMarkerThatIsNotOursEndsNothingOfARecordedWipe) {
    for (const Way way : {Way::OtherOwner, Way::SecondLink, Way::WritableByOthers}) {
        if (way == Way::OtherOwner && ::geteuid() != 0) continue;  // another owner only as root
        SCOPED_TRACE(static_cast<int>(way));
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        std::filesystem::remove(Session(".dat"));
        Write(Session(".dat"), PreviousDataFile());
        SettingsOf(st).ErasingStandard = 1;
        MakeTree(3000, 89);
        ASSERT_EQ(RunKilledAtNamedStep("close.tree-moved", [&] { CloseNow(); }), ChildEnd::Killed);
        const std::string work = WorkNameOn(drive);
        ASSERT_FALSE(work.empty());

        Write(Marker(), base);
        const std::string second = home.Path("second name of the marker");
        std::filesystem::remove(second);
        const int planted = way == Way::OtherOwner   ? ::lchown(Marker().c_str(), 65534, 65534)
                            : way == Way::SecondLink ? ::link(Marker().c_str(), second.c_str())
                                                     : ::chmod(Marker().c_str(), 0666);
        ASSERT_EQ(planted, 0);

        ui.messages.clear();
        RepairAfterInterruption(st, ui);
        // The wipe the record names is finished, and the marker is set aside and told.
        EXPECT_FALSE(PathExists(work)) << "the plain tree left under the work name";
        EXPECT_FALSE(PathExists(drive + "Docs"));
        EXPECT_FALSE(PathExists(WipeRecordPath(st)));
        EXPECT_TRUE(PathExists(Marker() + ".bad"));
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[0], FinishedWipeMessage(drive + "Docs", {}, "", {}));
        EXPECT_NE(ui.messages[1].find("NOT ITS OWN"), std::string::npos);
        EXPECT_NE(ui.messages[1].find(Marker()), std::string::npos);
        ExpectNothingOfOursLeft();
        std::filesystem::remove(Marker() + ".bad");
    }
}

}  // namespace
}  // namespace dorvane::testing

namespace dorvane::testing {
namespace {

// A marker of ours that cannot be read once may say that the tree's data file is not complete: the
// record waits, told, with its tree untouched.
TEST_F(CloseTest, AMarkerThatCannotBeReadKeepsTheWipeRecordWaiting) {
    Write(Session(".dat"), PreviousDataFile());
    SettingsOf(st).ErasingStandard = 1;
    MakeTree(3000, 91);
    ASSERT_EQ(RunKilledAtNamedStep("close.tree-moved", [&] { CloseNow(); }), ChildEnd::Killed);
    const std::string work = WorkNameOn(drive);
    const auto held = FilesBelow(work);
    ASSERT_EQ(held.size(), 3u);
    Write(Marker(), "(abcdefgi)");
    FaultPlan plan;
    // The wipe record is opened first, then the marker.
    plan.FailCall(FaultKind::Open, 2, EIO);
    {
        const ScopedFaultPlan installed(plan);
        FinishInterruptedWipe(st, ui);
        EXPECT_TRUE(plan.Fired());
    }
    EXPECT_EQ(ui.messages, std::vector<std::string>{UnreadableWipeRecordMessage(Marker())});
    EXPECT_TRUE(PathExists(WipeRecordPath(st)));
    EXPECT_EQ(FilesBelow(work), held);
    std::filesystem::remove(Marker());
    ui.messages.clear();
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(ui.messages, std::vector<std::string>{FinishedWipeMessage(drive + "Docs", {}, "", {})});
    EXPECT_FALSE(PathExists(work));
    ExpectNothingOfOursLeft();
}

}  // namespace
}  // namespace dorvane::testing
