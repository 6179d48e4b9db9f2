// A record of a wipe or an open stays the program's whatever drive is set since: it waits while its
// drive is away, told, and is finished once that drive is back. Meanwhile folders on the drive set
// now open, close and go as ever, and a record whose drive never comes back can be given up.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "CloseFixture.h"
#include "core/StateParts.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/FolderDeletion.h"
#include "folder/store/FolderOpen.h"
#include "folder/store/OpeningRecord.h"
#include "folder/store/RecordedWipe.h"
#include "shell/Startup.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

class OtherDriveTest : public CloseTest {
  protected:
    void SetUp() override {
        CloseTest::SetUp();
        stick = drive;
        disk = Folder("disk") + "/";
        away = Unslashed(stick) + "-away";
    }
    static std::string Unslashed(const std::string& folder) { return folder.substr(0, folder.size() - 1); }
    void StickOut() { std::filesystem::rename(Unslashed(stick), away); }
    void StickIn() { std::filesystem::rename(away, Unslashed(stick)); }
    void SetDrive(const std::string& to) {
        drive = to;
        SettingsOf(st).PrivateFolderDrive = to;
    }

    // A standard-1 close of Docs on the stick, killed at step.
    void CloseKilledOnStick(const char* step) {
        CloseKilledAtStep(step, 91, tree);
        ASSERT_TRUE(PathExists(WipeRecordPath(st)));
    }
    // The data file of Docs in its place, the tree gone from the stick; then an open of it killed
    // once its staging folder is built.
    void OpenKilledOnStick() {
        OpenKilledOnceBuilt(93, tree);
        if (HasFatalFailure()) return;
        ASSERT_EQ(PlainLeftOn(stick), tree.size());
        staging = StagingOn(stick);
        ASSERT_FALSE(staging.empty());
    }
    std::string StagingOn(const std::string& on) {
        for (const std::string& name : NamesIn(Unslashed(on)))
            if (name.find(".opening-") != std::string::npos) return on + name;
        return {};
    }
    // Files below on (all of it) holding the bytes of a stored file.
    std::size_t PlainLeftOn(const std::string& on) {
        std::size_t plain = 0;
        for (const auto& [path, bytes] : FilesBelow(Unslashed(on)))
            plain += static_cast<std::size_t>(std::count_if(
                tree.begin(), tree.end(), [&](const auto& stored) { return stored.second == bytes; }));
        return plain;
    }
    // The program's records of wipes and opens in the data folder, waiting or not (none set aside).
    std::vector<std::string> Records() {
        std::vector<std::string> records;
        for (const std::string& name : NamesIn(PathsOf(st).WinDir))
            if ((name.starts_with("Dorvane.wipe") || name.starts_with("Dorvane.opening")) &&
                name.find(".bad") == std::string::npos)
                records.push_back(name);
        return records;
    }
    // How many of them hold text.
    std::size_t RecordsHolding(const std::string& text) {
        std::size_t holding = 0;
        for (const std::string& name : Records()) holding += Read(PathsOf(st).WinDir + "/" + name) == text;
        return holding;
    }

    // The stick back: the next start finishes the wipe waiting on it, says so, and leaves no record.
    void ExpectTheSticksWipeFinishedOnceBack() {
        StickIn();
        ui.messages.clear();
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(ui.messages, std::vector<std::string>{FinishedWipeMessage(stick + "Docs", {}, "", {})});
        EXPECT_EQ(PlainLeftOn(stick), 0u);
        EXPECT_EQ(Records(), std::vector<std::string>{});
    }

    void OpenCloseAndDeleteWhileTheStickIsAway(bool atTheSticksPlace);

    std::string stick, disk, away, staging;
    std::map<std::string, std::string> tree;
};

// A close killed on the stick, killed with its record written or its tree under the work name; then
// the drive set to the disk, with the stick there or away a while. The record is never set aside:
// the wipe is finished on the stick, and told, once the stick is there.
TEST_F(OtherDriveTest, AWipeRecordOutlivesAChangeOfTheDriveSetting) {
    for (const char* step : {"close.wipe-recorded", "close.tree-moved"}) {
        for (const bool stickAway : {false, true}) {
            SCOPED_TRACE(std::string(step) + (stickAway ? ", stick away a while" : ", stick there"));
            SetDrive(stick);
            std::filesystem::remove_all(stick + "Docs");
            std::filesystem::remove(Session(".old"));
            CloseKilledOnStick(step);
            if (HasFatalFailure()) return;
            SetDrive(disk);
            if (stickAway) {
                StickOut();
                ui.messages.clear();
                RepairAfterInterruption(st, ui);
                EXPECT_EQ(ui.messages, std::vector<std::string>{DriveAwayMessage(stick + "Docs", false)});
                EXPECT_EQ(Records().size(), 1u) << Said();
                StickIn();
            }
            ui.messages.clear();
            RepairAfterInterruption(st, ui);
            EXPECT_EQ(ui.messages, std::vector<std::string>{FinishedWipeMessage(stick + "Docs", {}, "", {})});
            EXPECT_EQ(PlainLeftOn(stick), 0u);
            EXPECT_EQ(WorkNameOn(stick), "");
            EXPECT_EQ(Records(), std::vector<std::string>{});
            EXPECT_EQ(Stored(Session(".dat")), tree);
        }
    }
}

// An open killed on the stick, then the drive set to the disk: what the open wrote is wiped on the
// stick, at once when it is there, else once it is back (told while it waits, and when done).
TEST_F(OtherDriveTest, AnOpeningRecordOutlivesAChangeOfTheDriveSetting) {
    for (const bool stickAway : {false, true}) {
        SCOPED_TRACE(stickAway ? "stick away a while" : "stick there");
        SetDrive(stick);
        OpenKilledOnStick();
        if (HasFatalFailure()) return;
        SetDrive(disk);
        if (stickAway) {
            StickOut();
            ui.messages.clear();
            RepairAfterInterruption(st, ui);
            EXPECT_EQ(ui.messages, std::vector<std::string>{OpeningDriveAwayMessage(staging)});
            EXPECT_EQ(Records().size(), 1u) << Said();
            StickIn();
        }
        ui.messages.clear();
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(ui.messages, stickAway ? std::vector<std::string>{OpeningWipedMessage(staging)}
                                         : std::vector<std::string>{});
        EXPECT_EQ(PlainLeftOn(stick), 0u);
        EXPECT_EQ(StagingOn(stick), "");
        EXPECT_EQ(Records(), std::vector<std::string>{});
    }
}

// The stick away with a wipe waiting on it, and the drive set to one that is there (the disk, or an
// empty folder of the disk at the stick's own place): the same folder's data file opens there, the
// folder closes, another folder is deleted. Each says what waits and where (at that moment, not "at
// the next start"), and asks whether to give it up, keeping it by default. With the stick back, the
// wipe there is finished.
void OtherDriveTest::OpenCloseAndDeleteWhileTheStickIsAway(bool atTheSticksPlace) {
    CloseKilledOnStick("close.tree-moved");
    if (HasFatalFailure()) return;
    const std::string work = WorkNameOn(stick);
    StickOut();
    const std::string here = atTheSticksPlace ? stick : disk;
    if (atTheSticksPlace) ::mkdir(Unslashed(stick).c_str(), 0700);
    SetDrive(here);
    ui.messages.clear();
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(ui.messages, std::vector<std::string>{DriveAwayMessage(stick + "Docs", false)});

    const std::string waits = WaitingWipeQuestion(stick + "Docs", work, false);
    EXPECT_EQ(waits.find("NEXT START"), std::string::npos) << waits;
    ui.messages.clear();
    ui.messageDefaults.clear();
    KeysOf(st).FolderFileBase = base;
    OpenFolderFromDataFile(st, ui, fui);
    EXPECT_EQ(FilesBelow(here + "Docs"), tree);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{waits, OpenedFolderMessage(st, "Docs")}));
    ASSERT_FALSE(ui.messageDefaults.empty());
    EXPECT_EQ(ui.messageDefaults[0], Answer::No);

    ui.messages.clear();
    KeysOf(st).FolderFileBase = base;
    EXPECT_EQ(CloseNow(), CloseOutcome::Closed) << Said();
    EXPECT_FALSE(PathExists(here + "Docs"));
    EXPECT_EQ(Stored(Session(".dat")), tree);
    EXPECT_EQ(ui.messages, std::vector<std::string>{waits});

    Make("Other");
    Put("Other/note.txt", "to go");
    ui.messages.clear();
    RemovePlainFolder(st, ui, fui, here + "Other");
    EXPECT_FALSE(PathExists(here + "Other"));
    EXPECT_EQ(ui.messages, std::vector<std::string>{waits});
    EXPECT_EQ(Records().size(), 1u);

    if (atTheSticksPlace) std::filesystem::remove_all(Unslashed(stick));
    ExpectTheSticksWipeFinishedOnceBack();
}

TEST_F(OtherDriveTest, WhileAWipeWaitsOnAnAwayDriveFoldersOnAnotherDriveOpenCloseAndGo) {
    OpenCloseAndDeleteWhileTheStickIsAway(false);
}

TEST_F(OtherDriveTest, WhileAWipeWaitsOnAnAwayDriveFoldersAtItsPlaceOpenCloseAndGo) {
    OpenCloseAndDeleteWhileTheStickIsAway(true);
}

// A record whose drive will never come back is given up on a Yes: nothing of it is wiped later, and
// nothing is said of it again. The question names the folder whose plain copy stays.
TEST_F(OtherDriveTest, ARecordWhoseDriveNeverComesBackIsGivenUpOnYes) {
    CloseKilledOnStick("close.tree-moved");
    if (HasFatalFailure()) return;
    const std::string work = WorkNameOn(stick);
    StickOut();
    SetDrive(disk);
    ui.messageAnswers = {Answer::Yes};
    KeysOf(st).FolderFileBase = base;
    OpenFolderFromDataFile(st, ui, fui);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages[0].find(stick + "Docs"), std::string::npos);
    EXPECT_NE(ui.messages[0].find(work), std::string::npos);
    EXPECT_EQ(Records(), std::vector<std::string>{});
    StickIn();
    ui.messages.clear();
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
    EXPECT_EQ(FilesBelow(work), tree) << "a wipe given up went on";
}

// A waiting record is never overwritten: kills at every step of a close on the disk while one waits
// leave it whole, and the stick's wipe is finished once it is back.
TEST_F(OtherDriveTest, KillsOfACloseOnTheDiskNeverLoseTheWaitingRecord) {
    CloseKilledOnStick("close.tree-moved");
    if (HasFatalFailure()) return;
    StickOut();
    SetDrive(disk);
    const std::string recordText = Read(WipeRecordPath(st));
    // The stick's data file, kept by a second name: each row starts from it again.
    const std::string kept = home.Path("stick-session.dat");
    ASSERT_EQ(::link(Session(".dat").c_str(), kept.c_str()), 0);
    const auto sessionsAsAfterTheStick = [&] {
        for (const char* ext : {".dat", ".old", ".ol1", ".ol2"}) std::filesystem::remove(Session(ext));
        ASSERT_EQ(::link(kept.c_str(), Session(".dat").c_str()), 0);
    };
    MakeTree(2000, 95);
    const auto diskTree = FilesBelow(disk + "Docs");
    const auto close = [&] {
        KeysOf(st).FolderFileBase = base;
        CloseNow();
    };
    const int steps = static_cast<int>(KillPointsOf(close).size());
    ASSERT_GT(steps, 3);
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE("close on the disk killed at step " + std::to_string(step));
        std::filesystem::remove_all(disk);
        ::mkdir(disk.c_str(), 0700);
        sessionsAsAfterTheStick();
        MakeTree(2000, 95);
        RunKilledAtStep(step, close);
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(RecordsHolding(recordText), 1u);
        ExpectWholeInWhatIsOfferedNext(diskTree);
    }
    std::filesystem::remove_all(disk + "Docs");
    sessionsAsAfterTheStick();
    ExpectTheSticksWipeFinishedOnceBack();
}

// A kill as a record starts to wait (at a command) or goes back to its own name (its drive back)
// leaves it whole under one of its names, and the next start with the drive there finishes it.
TEST_F(OtherDriveTest, KillsAsARecordWaitsOrComesBackLoseNothing) {
    for (const bool opening : {false, true}) {
        for (const char* step : {"record.waits", "record.back"}) {
            SCOPED_TRACE(std::string(opening ? "open's record, " : "wipe record, ") + step);
            SetDrive(stick);
            std::filesystem::remove_all(stick + "Docs");
            std::filesystem::remove(Session(".old"));
            if (opening)
                OpenKilledOnStick();
            else
                CloseKilledOnStick("close.tree-moved");
            if (HasFatalFailure()) return;
            const std::string record = Records().at(0);
            const std::string text = Read(PathsOf(st).WinDir + "/" + record);
            StickOut();
            SetDrive(disk);
            // A command finds the drive away: the record starts to wait.
            const auto command = [&] {
                KeysOf(st).FolderFileBase = base;
                OpenFolderFromDataFile(st, ui, fui);
            };
            if (std::string(step) == "record.waits") {
                ASSERT_EQ(RunKilledAtNamedStep(step, command), ChildEnd::Killed);
                EXPECT_EQ(RecordsHolding(text), 1u);
                StickIn();
            } else {
                command();
                std::filesystem::remove_all(disk + "Docs");
                ASSERT_EQ(RecordsHolding(text), 1u);
                EXPECT_EQ(Records().size(), 1u);
                EXPECT_NE(Records().at(0), record) << "the record did not wait under a name of its own";
                StickIn();
                ASSERT_EQ(RunKilledAtNamedStep(step, [&] { RepairAfterInterruption(st, ui); }),
                          ChildEnd::Killed);
                EXPECT_EQ(RecordsHolding(text), 1u);
            }
            ui.messages.clear();
            RepairAfterInterruption(st, ui);
            EXPECT_EQ(PlainLeftOn(stick), 0u) << Said();
            EXPECT_EQ(Records(), std::vector<std::string>{});
            EXPECT_EQ(StagingOn(stick), "");
            EXPECT_EQ(WorkNameOn(stick), "");
        }
    }
}

}  // namespace
}  // namespace dorvane::testing
