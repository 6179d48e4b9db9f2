// A close killed between its rotation of old sessions and its durable data file: the next start puts
// the previous data file back and takes the rotation back with it, so that no old session is lost
// (the one the rotation parked) or doubled (the previous data file as both .dat and .old).

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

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

// A close cut short once its data file is durable, then the next start and the next close: every
// older session is where one close would have put it, none pushed out and none held twice (the
// close done again rotated once more, and .dat and .old held the same session). At each step of
// the close, then at random moments. DORVANE_KILL_RUNS sets the moments per setting (6 unless set).
TEST_F(CloseTest, AClosePutAgainAfterAKillPushesNoOlderSessionOut) {
    const std::string previous = PreviousDataFile();
    const auto close = [&] { CloseNow(); };
    int runs = 0, lost = 0, doubled = 0;
    // The slots one close leaves, from .old on: the previous data file, then what was .old and .ol1.
    const auto check = [&](int count, const std::string& row,
                           const std::map<std::string, std::string>& tree) {
        SCOPED_TRACE(row);
        RepairAfterInterruption(st, ui);
        KeysOf(st).FolderFileBase = base;
        ui.messageAnswers.clear();
        if (PathExists(drive + "Docs")) CloseNow();
        EXPECT_FALSE(PathExists(drive + "Docs"));
        EXPECT_EQ(Stored(Session(".dat")), tree);
        const std::vector<std::string> slots = {".old", ".ol1", ".ol2", ".ol3"};
        const std::vector<std::string> expected =
            count == 1 ? std::vector<std::string>{"previous", "<none>"}
                       : std::vector<std::string>{"previous", "older", "oldest", "<none>"};
        // Named, not dumped: a session's bytes say nothing in a failure.
        std::vector<std::string> held;
        for (const std::string& slot : slots) {
            const std::string bytes = PathExists(Session(slot)) ? Read(Session(slot)) : "<none>";
            held.push_back(bytes == previous                ? "previous"
                           : bytes == Read(Session(".dat")) ? "the new one"
                                                            : bytes);
        }
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(held[i], expected[i]) << slots[i];
            if (expected[i] != "<none>") lost += std::count(held.begin(), held.end(), expected[i]) == 0;
        }
        ++runs;
        doubled += held[0] == "the new one";
    };
    for (const int count : {1, 2, 3}) {
        SessionsBeforeAClose(count, previous, 53);
        KeysOf(st).FolderFileBase = base;
        std::vector<std::string> points = KillPointsOf(close);
        ASSERT_GE(points.size(), 8u);
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        for (const std::string& point : points) {
            SessionsBeforeAClose(count, previous, 53);
            const auto tree = FilesBelow(drive + "Docs");
            KeysOf(st).FolderFileBase = base;
            const ChildEnd end = RunKilledAtNamedStep(point, close);
            check(count, std::to_string(count) + " " + point + " " + ToString(end), tree);
        }
        SessionsBeforeAClose(count, previous, 53);
        KeysOf(st).FolderFileBase = base;
        KillMoments at(59 + count, TimeOfRun(close));
        for (int run = 0; run < KillRunCount(6); ++run) {
            SessionsBeforeAClose(count, previous, 53);
            const auto tree = FilesBelow(drive + "Docs");
            KeysOf(st).FolderFileBase = base;
            const ChildEnd end = RunKilledAfter(at.Next(), close);
            check(count, std::to_string(count) + " moment " + std::to_string(run) + " " + ToString(end),
                  tree);
        }
    }
    std::cout << "close put again after a kill: " << runs << " runs, " << lost << " older sessions lost, "
              << doubled << " with .dat and .old the same session\n";
}

}  // namespace
}  // namespace dorvane::testing
