// A close killed between its rotation of old sessions and its durable data file, then the start that
// repairs it killed at each of its steps (the user ending the session while a box waits, a power
// cut): whatever step the start reached, the start after it ends with the sessions as they were
// before that close, and a box is shown only once the files are in that state.

#include <algorithm>
#include <iostream>

#include "CloseFixture.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Settings.h"
#include "shell/Startup.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

constexpr const char* BoxShown = "test.box-shown";

// A user who ends the session while a box waits: the start is killed at every box it shows.
class BoxKilledUi : public ScriptedUi {
  public:
    void ShowMessageForm(DialogExchange& cells) override {
        KillPoint(BoxShown);
        ScriptedUi::ShowMessageForm(cells);
    }
};

class KilledMarkerRepairTest : public CloseTest {
  protected:
    // The close killed at closePoint, with the sessions .dat = previous, .old = "older" and, for
    // two kept sessions, .ol1 = "oldest" before it.
    void KillClose(int count, const std::string& closePoint) {
        SessionsBeforeAClose(count, previous, 97);
        tree = FilesBelow(drive + "Docs");
        KeysOf(st).FolderFileBase = base;
        ASSERT_EQ(RunKilledAtNamedStep(closePoint, [&] { CloseNow(); }), ChildEnd::Killed);
    }
    bool SessionsAsBefore(int count) const {
        const auto at = [&](const char* ext) {
            return PathExists(Session(ext)) ? TempHome::ReadFile(Session(ext)) : std::string("<none>");
        };
        return at(".dat") == previous && at(".old") == "older" &&
               at(".ol1") == (count == 1 ? "<none>" : "oldest") && at(".ol2") == "<none>" &&
               at(".rot") == "<none>";
    }
    bool RecordsLeft() const {
        const std::vector<std::string> names = NamesIn(PathsOf(st).WinDir);
        return PathExists(Marker()) || std::any_of(names.begin(), names.end(), [](const std::string& n) {
                   return IsRotationJournalName(n);
               });
    }

    std::string previous;
    std::map<std::string, std::string> tree;
};

TEST_F(KilledMarkerRepairTest, AStartKilledAtAnyStepOfTheMarkersRepairLosesNoSession) {
    previous = PreviousDataFile();
    int killedStarts = 0, lost = 0, boxesBeforeFinal = 0;
    for (const int count : {1, 2}) {
        for (const char* closePoint :
             {"close.marked", "close.rotated", "close.body-written", "close.durable"}) {
            const auto start = [&] {
                BoxKilledUi boxUi;
                RepairAfterInterruption(st, boxUi);
            };
            KillClose(count, closePoint);
            std::vector<std::string> steps = KillPointsOf(start);
            ASSERT_NE(std::find(steps.begin(), steps.end(), BoxShown), steps.end())
                << "the folder is still on the drive: its repair warns";
            for (std::size_t step = 1; step <= steps.size(); ++step) {
                const std::string row = std::to_string(count) + " " + closePoint + ", start killed at " +
                                        std::to_string(step) + " " + steps[step - 1];
                SCOPED_TRACE(row);
                KillClose(count, closePoint);
                ASSERT_EQ(RunKilledAtStep(static_cast<int>(step), start), ChildEnd::Killed);
                ++killedStarts;
                if (steps[step - 1] == BoxShown) {
                    const bool final = SessionsAsBefore(count) && !RecordsLeft();
                    EXPECT_TRUE(final) << "a box shown before the files are in their final state";
                    boxesBeforeFinal += final ? 0 : 1;
                }
                ui.messages.clear();
                RepairAfterInterruption(st, ui);
                const bool whole = SessionsAsBefore(count);
                EXPECT_TRUE(whole) << "the session the user opened is lost";
                lost += whole ? 0 : 1;
                EXPECT_EQ(FilesBelow(drive + "Docs"), tree);
                ExpectNothingOfOursLeft();
            }
        }
    }
    std::cout << "marker repair kill runs: " << killedStarts << " killed starts, " << lost
              << " lost the opened session, " << boxesBeforeFinal << " boxes before the final state\n";
}

}  // namespace
}  // namespace dorvane::testing
