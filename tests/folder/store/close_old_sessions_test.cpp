// A close killed between its rotation of old sessions and its durable data file: the next start puts
// the previous data file back and takes the rotation back with it, so that no old session is lost
// (the one the rotation parked) or doubled (the previous data file as both .dat and .old).

#include <filesystem>
#include <map>

#include "CloseFixture.h"
#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Settings.h"
#include "shell/Startup.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

TEST_F(CloseTest, AKillBeforeTheDataFileIsDurableTakesTheRotationBack) {
    const std::string previous = PreviousDataFile();
    for (const int count : {1, 2, 3}) {
        for (const char* point :
             {"rotation.parked", "close.marked", "close.rotated", "close.body-written", "close.durable"}) {
            // Only the one-session setting parks a session in a rotation from .dat and .old.
            if (count != 1 && std::string(point) == "rotation.parked") continue;
            SCOPED_TRACE(std::to_string(count) + " " + point);
            SessionsBeforeAClose(count, previous, 71);
            const auto tree = FilesBelow(drive + "Docs");
            KeysOf(st).FolderFileBase = base;
            ASSERT_EQ(RunKilledAtNamedStep(point, [&] { CloseNow(); }), ChildEnd::Killed);
            RepairAfterInterruption(st, ui);
            EXPECT_EQ(Read(Session(".dat")), previous);
            EXPECT_EQ(Read(Session(".old")), "older");
            if (count != 1) {
                EXPECT_EQ(Read(Session(".ol1")), "oldest");
            }
            EXPECT_FALSE(PathExists(Session(count == 1 ? ".ol1" : ".ol2")));
            EXPECT_EQ(FilesBelow(drive + "Docs"), tree);
            ExpectNothingOfOursLeft();
        }
    }
}

}  // namespace
}  // namespace dorvane::testing
