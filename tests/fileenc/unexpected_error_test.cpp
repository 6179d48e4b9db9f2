#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <string>

#include "../core/CoreFixture.h"
#include "core/Files.h"
#include "core/StateParts.h"
#include "core/state/Settings.h"
#include "fileenc/WipeFile.h"
#include "platform/FaultPlan.h"
#include "support/FaultTable.h"

namespace dorvane {
namespace {

// Runs out of memory at one turn of the event loop: an error no file call raises, standing for
// any fault of the program itself in the middle of the work.
class OutOfMemoryUi : public testing::ScriptedUi {
  public:
    explicit OutOfMemoryUi(int failingTurn) : failingTurn_(failingTurn) {}
    void LetEventsRun() override {
        ScriptedUi::LetEventsRun();
        if (eventTurns == failingTurn_) throw std::bad_alloc();
    }

  private:
    int failingTurn_;
};

struct Deletion {
    const char* name;
    std::function<void(State&, Ui&, const std::string&)> run;
};

const Deletion Deletions[] = {
    {"wipe and delete",
     [](State& st, Ui& ui, const std::string& path) { WipeFile(st, ui, path, WipeAndDelete); }},
    {"safe deletion", [](State& st, Ui& ui, const std::string& path) { KillFileSafe(st, ui, path); }},
};

class UnexpectedErrorTest : public testing::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        SettingsOf(st).ErasingStandard = 1;
    }
    std::string UserFile() {
        const std::string path = Folder("user") + "/notes.txt";
        Write(path, "the user's own words");
        return path;
    }
};

// A file that cannot be renamed is what these deletions are meant to take quietly: the file stays
// under its name and the caller goes on.
TEST_F(UnexpectedErrorTest, AFailedFileCallIsTakenQuietlyAndTheFileStays) {
    for (const Deletion& deletion : Deletions) {
        SCOPED_TRACE(deletion.name);
        const std::string path = UserFile();
        FaultPlan plan;
        plan.FailCall(FaultKind::Rename, 1, EIO);
        {
            const testing::ScopedFaultPlan installed(plan);
            EXPECT_NO_THROW(deletion.run(st, ui, path));
        }
        EXPECT_TRUE(plan.Fired());
        EXPECT_EQ(NamesIn(home.Path("user")), (std::vector<std::string>{"notes.txt"}));
    }
}

// Any other error is no failure of a file: at whatever turn of the work it comes, it leaves the
// deletion for the program's error handler instead of being lost while the caller goes on.
TEST_F(UnexpectedErrorTest, AnyOtherErrorLeavesTheDeletionAtEveryTurn) {
    for (const Deletion& deletion : Deletions) {
        SCOPED_TRACE(deletion.name);
        testing::ScriptedUi counting;
        deletion.run(st, counting, UserFile());
        ASSERT_TRUE(NamesIn(home.Path("user")).empty());
        ASSERT_GT(counting.eventTurns, 0);
        for (int turn = 1; turn <= counting.eventTurns; ++turn) {
            SCOPED_TRACE(::testing::Message() << "turn " << turn);
            const std::string path = UserFile();
            OutOfMemoryUi failing(turn);
            EXPECT_THROW(deletion.run(st, failing, path), std::bad_alloc);
            EXPECT_EQ(failing.eventTurns, turn) << "nothing ran on after the error";
            for (const std::string& name : NamesIn(home.Path("user")))
                ::unlink(home.Path("user/" + name).c_str());
        }
    }
}

}  // namespace
}  // namespace dorvane
