// What a close's wipe leaves is never offered as the folder: each road that left a remnant under the
// folder's own name (which the next close then stored over the whole data file), and the question a
// close asks before a tree not opened from the data file replaces it.

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "CloseFixture.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Settings.h"
#include "folder/store/FolderOpen.h"
#include "folder/store/RecordedWipe.h"
#include "platform/FaultPlan.h"
#include "platform/KillPoint.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

class CloseRemnantTest : public CloseTest {
  protected:
    void SetUp() override {
        CloseTest::SetUp();
        previous = PreviousDataFile();
        Write(Session(".dat"), previous);
        SettingsOf(st).ErasingStandard = 1;
        MakeTree(3000, 61);
        tree = FilesBelow(drive + "Docs");
    }
    // The user's next steps: a close of the folder's name finds nothing to store, and an open
    // gives the whole folder back.
    void ExpectTheDataFileWholeAndOffered() {
        EXPECT_FALSE(PathExists(drive + "Docs")) << "a remnant is offered under the folder's name";
        EXPECT_EQ(Stored(Session(".dat")), tree);
        ui.messages.clear();
        KeysOf(st).FolderFileBase = base;
        EXPECT_EQ(CloseNow(), CloseOutcome::NotClosed);
        EXPECT_EQ(ui.messages, std::vector<std::string>{CloseMissingFolderMessage(st, drive + "Docs")});
        EXPECT_EQ(Stored(Session(".dat")), tree);
        KeysOf(st).FolderFileBase = base;
        OpenFolderFromDataFile(st, ui, fui);
        EXPECT_EQ(FilesBelow(drive + "Docs"), tree);
    }

    // A close whose deletion pass (after the overwriting, before the directories go) meets plan:
    // it closes, and says what it could not wipe.
    void CloseFailingInDeletionPass(FaultPlan& plan);

    std::string previous;
    std::map<std::string, std::string> tree;
};

// Steps of the test hooks: a plan installed from one kill point to another, a program writing
// into the folder at one.
FaultPlan* hookPlan = nullptr;
const char* planFrom = nullptr;
const char* planTo = nullptr;
std::string writeAt;
void PlanBetween(const char* step) {
    if (planFrom != nullptr && std::strcmp(step, planFrom) == 0) InstallFaultPlan(hookPlan);
    if (planTo != nullptr && std::strcmp(step, planTo) == 0) InstallFaultPlan(nullptr);
}

// A program whose working directory is inside the folder writes a file while the close wipes.
TEST_F(CloseRemnantTest, AFileWrittenIntoTheFolderDuringTheWipeGoesAside) {
    writeAt = drive;
    SetKillPointHook([](const char* step) {
        if (std::strcmp(step, "wipe.overwrite-begun") == 0)
            TempHome::WriteFile(WorkNameOn(writeAt) + "/sub/.swap", "an editor's swap file");
    });
    EXPECT_EQ(CloseNow(), CloseOutcome::Closed);
    SetKillPointHook(nullptr);
    EXPECT_EQ(ui.messages, std::vector<std::string>{ChangedFilesMessage(Aside())});
    EXPECT_EQ(FilesBelow(Aside()),
              (std::map<std::string, std::string>{{"/sub/.swap", "an editor's swap file"}}));
    ExpectNothingOfOursLeft();
    ExpectTheDataFileWholeAndOffered();
}

void CloseRemnantTest::CloseFailingInDeletionPass(FaultPlan& plan) {
    hookPlan = &plan;
    planFrom = "wipe.dirs-renamed";
    planTo = "wipe.dirs-removed";
    SetKillPointHook(PlanBetween);
    EXPECT_EQ(CloseNow(), CloseOutcome::Closed);
    SetKillPointHook(nullptr);
    InstallFaultPlan(nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].substr(0, 80), UnwipedFilesMessage({}).substr(0, 80));
}

// A look-up that fails in the deletion pass leaves the file where it is (overwritten at standard
// 1): it is owed, told as not wiped, kept in the record and wiped by the next start.
TEST_F(CloseRemnantTest, AFailingLookUpInTheDeletionPassIsOwedNotLeftAsChanged) {
    FaultPlan plan;
    for (long nth = 1; nth <= 100; ++nth) plan.FailCall(FaultKind::Status, nth, EIO);
    CloseFailingInDeletionPass(plan);
    EXPECT_EQ(ui.messages[0].find("CHANGED"), std::string::npos);
    EXPECT_TRUE(PathExists(WipeRecordPath(st)));

    ui.messages.clear();
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(ui.messages, std::vector<std::string>{FinishedWipeMessage(drive + "Docs", {}, "", {})});
    ExpectNothingOfOursLeft();
    EXPECT_FALSE(PathExists(Aside()));
    ExpectTheDataFileWholeAndOffered();
}

// A stored directory that cannot be removed is told like a file that cannot, and retried; the
// folder of empty directories is never put back under its name.
TEST_F(CloseRemnantTest, AFailingRmdirIsToldAndRetried) {
    FaultPlan plan;
    plan.FailCall(FaultKind::RemoveFolder, 1, EIO);
    CloseFailingInDeletionPass(plan);
    EXPECT_TRUE(PathExists(WipeRecordPath(st)));

    ui.messages.clear();
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(ui.messages, std::vector<std::string>{FinishedWipeMessage(drive + "Docs", {}, "", {})});
    ExpectNothingOfOursLeft();
    ExpectTheDataFileWholeAndOffered();
}

// The wipe record renamed into place, then the data folder's flush fails: the record goes, and the
// tree stays the folder, which the user edits and closes again, whole.
TEST_F(CloseRemnantTest, AWipeRecordWhoseFlushFailedIsForgottenNotFollowedLater) {
    // A run with no failure counts the flushes made when the record is in place: the last one is
    // the data folder's.
    static FaultPlan* counting = nullptr;
    static long fsyncsAtRecord = 0;
    FaultPlan count;
    counting = &count;
    SetKillPointHook([](const char* step) {
        if (std::strcmp(step, "close.wipe-recorded") == 0) fsyncsAtRecord = counting->Calls(FaultKind::Fsync);
    });
    {
        const ScopedFaultPlan installed(count);
        ASSERT_EQ(CloseNow(), CloseOutcome::Closed);
    }
    SetKillPointHook(nullptr);
    const long nth = fsyncsAtRecord;
    ASSERT_GT(nth, 0);
    std::filesystem::remove_all(drive);
    ::mkdir(drive.c_str(), 0700);
    Write(Session(".dat"), previous);
    std::filesystem::remove(Session(".old"));
    MakeTree(3000, 61);
    ui.messages.clear();
    KeysOf(st).FolderFileBase = base;

    FaultPlan plan;
    plan.FailCall(FaultKind::Fsync, nth, EIO);
    {
        const ScopedFaultPlan installed(plan);
        EXPECT_EQ(CloseNow(), CloseOutcome::NotClosed);
        EXPECT_TRUE(plan.Fired());
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].starts_with(WipeNotStartedMessage)) << ui.messages[0];
    EXPECT_FALSE(PathExists(WipeRecordPath(st)));
    EXPECT_EQ(FilesBelow(drive + "Docs"), tree);

    Put("Docs/sub/b.bin", "edited since");
    auto edited = tree;
    edited["/sub/b.bin"] = "edited since";
    ui.messages.clear();
    KeysOf(st).FolderFileBase = base;
    EXPECT_EQ(CloseNow(), CloseOutcome::Closed);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(Stored(Session(".dat")), edited);
    EXPECT_FALSE(PathExists(drive + "Docs"));
}

// Killed the moment the wipe is recorded, then the user works on in the folder before the next
// start: the start wipes only what was stored, and the edits go aside, never under the folder's name.
TEST_F(CloseRemnantTest, EditsMadeAfterAKillAtTheWipeRecordGoAside) {
    ASSERT_EQ(RunKilledAtNamedStep("close.wipe-recorded", [&] { CloseNow(); }), ChildEnd::Killed);
    Put("Docs/sub/b.bin", "worked on after the kill");
    Put("Docs/new.txt", "made after the kill");
    ui.messages.clear();
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(ui.messages, std::vector<std::string>{FinishedWipeMessage(
                               drive + "Docs", {}, Aside(), {Aside() + "/new.txt", Aside() + "/sub/b.bin"})});
    EXPECT_EQ(FilesBelow(Aside()),
              (std::map<std::string, std::string>{{"/new.txt", "made after the kill"},
                                                  {"/sub/b.bin", "worked on after the kill"}}));
    ExpectNothingOfOursLeft();
    ExpectTheDataFileWholeAndOffered();
}

// A remnant under a name taken already goes to the next free one.
TEST_F(CloseRemnantTest, TheRemnantTakesTheFirstFreeName) {
    Make("Docs (not stored)");
    Put("Docs (not stored)/earlier", "left by an earlier close");
    writeAt = drive;
    SetKillPointHook([](const char* step) {
        if (std::strcmp(step, "close.tree-moved") == 0)
            TempHome::WriteFile(WorkNameOn(writeAt) + "/late", "written late");
    });
    EXPECT_EQ(CloseNow(), CloseOutcome::Closed);
    SetKillPointHook(nullptr);
    const std::string second = UnstoredFolderName(drive + "Docs", 2);
    EXPECT_EQ(second, drive + "Docs (not stored 2)");
    EXPECT_EQ(ui.messages, std::vector<std::string>{ChangedFilesMessage(second)});
    EXPECT_EQ(Read(drive + "Docs (not stored)/earlier"), "left by an earlier close");
    EXPECT_EQ(Read(second + "/late"), "written late");
}

// A tree that was not opened from the data file (made by hand, brought back from elsewhere) may
// lack what the data file holds: it replaces it only when the user says Yes.
TEST_F(CloseRemnantTest, ATreeNotOpenedFromTheDataFileReplacesItOnlyOnYes) {
    for (const bool emptyTree : {false, true}) {
        for (const Answer answer : {Answer::No, Answer::None, Answer::Yes}) {
            SCOPED_TRACE(std::string(emptyTree ? "empty" : "one file") + " answer " +
                         std::to_string(static_cast<int>(answer)));
            std::filesystem::remove_all(drive);
            ::mkdir(drive.c_str(), 0700);
            Write(Session(".dat"), previous);
            std::filesystem::remove(Session(".old"));
            std::filesystem::remove(Session(".ol1"));
            Make("Docs");
            if (!emptyTree) Put("Docs/only.txt", "made by hand");
            const auto before = FilesBelow(drive + "Docs");
            ui.messages.clear();
            ui.messageAnswers = {answer};
            KeysOf(st).FolderFileBase = base;
            const CloseOutcome outcome = CloseNow();
            ASSERT_FALSE(ui.messages.empty());
            EXPECT_EQ(ui.messages[0], CloseNotOpenedQuestion);
            if (answer == Answer::Yes) {
                EXPECT_EQ(outcome, CloseOutcome::Closed);
                EXPECT_EQ(Read(Session(".old")), previous);
                EXPECT_FALSE(PathExists(drive + "Docs"));
            } else {
                EXPECT_EQ(outcome, CloseOutcome::NotClosed);
                EXPECT_EQ(ui.messages.size(), 1u);
                EXPECT_EQ(Read(Session(".dat")), previous);
                EXPECT_FALSE(PathExists(Session(".old")));
                EXPECT_EQ(FilesBelow(drive + "Docs"), before);
            }
        }
    }
    // The tree opened from it is closed without a word.
    std::filesystem::remove_all(drive);
    ::mkdir(drive.c_str(), 0700);
    Write(Session(".dat"), previous);
    std::filesystem::remove(Session(".old"));
    KeysOf(st).FolderFileBase = base;
    ui.messages.clear();
    OpenFolderFromDataFile(st, ui, fui);
    ASSERT_TRUE(PathExists(drive + "Docs/old.txt"));
    Put("Docs/more.txt", "added while open");
    ui.messages.clear();
    KeysOf(st).FolderFileBase = base;
    EXPECT_EQ(CloseNow(), CloseOutcome::Closed);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(Stored(Session(".dat")).size(), 2u);
}

// Killed once its tree is moved to the work name, the close leaves no note of the folder behind
// it: the start that finishes the wipe has nothing of the folder left to forget, and a folder made
// later under the name is asked about at its close.
// The read-only road, which wipes the tree without storing it, likewise.
TEST_F(CloseRemnantTest, NoNoteOutlivesAWipeFinishedByTheNextStart) {
    for (const bool readOnly : {false, true}) {
        for (const char* step : {"close.wipe-recorded", "close.tree-moved", "wipe.overwrite-begun"}) {
            SCOPED_TRACE(std::string(step) + (readOnly ? ", read-only" : ""));
            SettingsOf(st).ReadOnlyFolder = readOnly;
            Write(Session(".dat"), previous);
            if (!PathExists(drive + "Docs")) MakeTree(3000, 61);
            NoteFolderOpened(st, base, drive + "Docs");
            KeysOf(st).FolderFileBase = base;
            ui.messageAnswers = {Answer::Yes};
            ASSERT_EQ(RunKilledAtNamedStep(step, [&] { CloseNow(); }), ChildEnd::Killed);
            RepairAfterInterruption(st, ui);
            EXPECT_FALSE(PathExists(drive + "Docs"));
            EXPECT_FALSE(PathExists(PathsOf(st).WinDir + "/Dorvane.opened"));
        }
    }
    SettingsOf(st).ReadOnlyFolder = false;
}

}  // namespace
}  // namespace dorvane::testing
