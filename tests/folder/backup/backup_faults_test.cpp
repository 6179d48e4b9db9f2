/*
 * Drives the disk and floppy backup writers and restorers through fault tables and process kills,
 * and checks that each leaves either the old state or the whole new one. RunFaultTable gets three
 * lambdas: a reset run before every row, the operation whose result is whether it ended Done, and
 * a check given the FaultRun with its row and reported flag. A trailing step name can be passed
 * with them. The kill tests record the named steps a restore passes and kill a child at each one,
 * or at seeded random moments. RepairAfterInterruption then plays the next start, and the sessions
 * must be as before or as after a whole restore, with no work-file record or rotation journal left
 * in WinDir.
 */
#include "BackupFixture.h"

#include <unistd.h>

#include <algorithm>

#include "core/StateParts.h"
#include "core/WorkFileRecord.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "folder/backup/MakeBackup.h"
#include "folder/backup/RestoreBackup.h"
#include "folder/store/RotationJournal.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

constexpr const char* DiskFaultText = "\n\nINPUT/OUTPUT ERROR (DISK FAULT) !";

class BackupFaultTest : public BackupTest {
  protected:
    void SetUp() override {
        BackupTest::SetUp();
        // A fixed, non-floppy drive sends both writers down the disk road. 70001 random bytes
        // seeded with 21 are the content every disk row compares against.
        media.type = DriveFixed;
        media.floppy = false;
        data = RandomBytes(70001, 21);
        KeysOf(st).FolderFileBase = Base;
    }
    // The writers alone: the password, the folder browser and the drive check come before them.
    BackupOutcome Make(bool floppy) {
        BackupJob job(st, user, picker, media);
        return floppy ? MakeFloppyBackup(job, InLocation(".dat"), picker.folder)
                      : MakeDiskBackup(job, InLocation(".dat"), picker.folder);
    }
    // Like Make, this calls the restorer for the chosen road directly with a fresh BackupJob over
    // the fixture's state, user, picker and media.
    BackupOutcome Restore(bool floppy) {
        BackupJob job(st, user, picker, media);
        return floppy ? RestoreFloppyBackup(job, picker.folder) : RestoreDiskBackup(job, picker.folder);
    }
    // Whatever a run left in the location beyond the sessions goes, and the sessions are as before.
    void ResetLocation() {
        for (const std::string& name : NamesIn(location)) ::unlink((location + "/" + name).c_str());
        PutSessions("the current data file");
        user.messages.clear();
    }
    // The location after a whole restore over ResetLocation's sessions. The backup's bytes become
    // the data file and each earlier session moves one name older, so none of the three is
    // dropped.
    std::map<std::string, std::string> Restored() const {
        return {{std::string(Base) + ".dat", data},
                {std::string(Base) + ".old", "the current data file"},
                {std::string(Base) + ".ol1", "older session"},
                {std::string(Base) + ".ol2", "oldest session"}};
    }
    // The location ResetLocation leaves, which a restore that did not report must leave untouched:
    // the data file plus two older sessions under .old and .ol1.
    std::map<std::string, std::string> Current() const {
        return {{std::string(Base) + ".dat", "the current data file"},
                {std::string(Base) + ".old", "older session"},
                {std::string(Base) + ".ol1", "oldest session"}};
    }
    // Random content used as the current session and as the backup's bytes. The floppy tests
    // replace it with lengths that span two disks.
    std::string data;
};

TEST_F(BackupFaultTest, ADiskBackupLeavesThePreviousBackupOrTheWholeNewOne) {
    // Each row starts with a previous backup under this name, so a failed write can be told apart
    // from a whole new backup by its bytes.
    const std::string backup = target + "/(abcdefgh).H.bak";
    RunFaultTable({
        [&] {
            // The reset for every row leaves only the previous backup in the target and puts data
            // back as the current session, so each row runs on the same inputs.
            for (const std::string& name : NamesIn(target)) ::unlink((target + "/" + name).c_str());
            Write(backup, "the previous backup");
            for (const std::string& name : NamesIn(location)) ::unlink((location + "/" + name).c_str());
            PutSessions(data);
            user.messages.clear();
        },
        [&] { return Make(false) == BackupOutcome::Done; },
        [&](const FaultRun& run) {
            // Whatever the fault, no work file may remain beside the backup, and the data file
            // stays byte for byte as it was.
            EXPECT_EQ(NamesIn(target), std::vector<std::string>{"(abcdefgh).H.bak"})
                << run.row << ": a work file is left";
            EXPECT_TRUE(Read(InLocation(".dat")) == data) << run.row;
            const std::string bytes = Read(backup);
            // A reported row must hold the whole new backup under the name, never a mix of old and
            // new bytes.
            if (run.reported) {
                EXPECT_TRUE(bytes == data) << run.row;
                return;
            }
            // Only a failure to make the new name durable comes after the new backup took it.
            EXPECT_TRUE(bytes == "the previous backup" || bytes == data)
                << run.row << ": " << bytes.size() << " bytes";
            // An unreported failure must still be told to the user, and the last message must not
            // be the OK text.
            ASSERT_FALSE(user.messages.empty()) << run.row << ": the failure is not told";
            EXPECT_NE(user.messages.back(), "\n\nBACKUP:     OK !") << run.row;
        },
    });
}

TEST_F(BackupFaultTest, ADiskRestoreLeavesTheSessionsAsBeforeOrWithTheWholeBackupInPlace) {
    // A backup of data waits in the target for every row. The reaction answers No to deleting it,
    // so each row's restore finds it again.
    Write(target + "/(abcdefgh).H.bak", data);
    user.react = [](const std::string& text) -> std::optional<Answer> {
        if (text.find("DELETE BACKUP FILE") != std::string::npos) return Answer::No;
        return std::nullopt;
    };
    RunFaultTable({
        [&] { ResetLocation(); },
        [&] { return Restore(false) == BackupOutcome::Done; },
        [&](const FaultRun& run) {
            // A reported row needs the whole backup in place with every session shifted one name
            // older. Any other row needs the location exactly as ResetLocation made it, and a told
            // failure whose last message lacks RESTORE OK.
            EXPECT_TRUE(LocationFiles() == (run.reported ? Restored() : Current())) << run.row;
            if (!run.reported) {
                ASSERT_FALSE(user.messages.empty()) << run.row << ": the failure is not told";
                EXPECT_EQ(user.messages.back().find("RESTORE:     OK"), std::string::npos) << run.row;
            }
        },
        // Letting the session pushed out of the chain go is all that follows.
        "restore.in-place",
    });
}

TEST_F(BackupFaultTest, AFloppyRestoreLeavesTheSessionsAsBeforeOrWithTheWholeSetInPlace) {
    media.type = DriveRemovable;
    media.floppy = true;
    // 1457661 bytes are one more than a full piece, so the set spans two disks: a full first piece
    // and one byte on the second. The set is made once through Click before the table, so only the
    // restore meets faults.
    MakeDisks(2);
    data = RandomBytes(1457661, 22);
    PutSessions(data);
    ASSERT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Done);
    RunFaultTable({
        [&] {
            ResetLocation();
            // -1 leaves the drive empty, so every row's restore starts with no disk in it.
            media.inserted = -1;
        },
        [&] { return Restore(true) == BackupOutcome::Done; },
        [&](const FaultRun& run) {
            EXPECT_TRUE(LocationFiles() == (run.reported ? Restored() : Current())) << run.row;
            if (!run.reported) {
                ASSERT_FALSE(user.messages.empty()) << run.row << ": the failure is not told";
                EXPECT_NE(user.messages.back(), "\n\nRESTORE:     OK !") << run.row;
            }
        },
        "restore.in-place",
    });
}

TEST_F(BackupFaultTest, AFailingFloppyWriteLeavesNothingOfItsDiskAndIsTold) {
    media.type = DriveRemovable;
    media.floppy = true;
    MakeDisks(2);
    ::mkdir((media.disks[0] + "/set").c_str(), 0700);
    // The set goes into a subfolder of the first disk, so the backup must make the same folder on
    // the second disk. That folder is what a failing write may not leave behind.
    picker.folder = media.disks[0] + "/set";
    data = RandomBytes(1457661, 23);
    const std::string piece1 = media.disks[0] + "/set/" + FloppyPieceName(Base, 1);
    const std::string folder2 = media.disks[1] + "/set";
    const std::string piece2 = folder2 + "/" + FloppyPieceName(Base, 2);
    // Each row's reset removes both pieces and the folder made on the second disk, puts back the
    // sessions, and inserts the first disk (index 0).
    RunFaultTable({
        [&] {
            ::unlink(piece1.c_str());
            ::unlink(piece2.c_str());
            ::rmdir(folder2.c_str());
            for (const std::string& name : NamesIn(location)) ::unlink((location + "/" + name).c_str());
            PutSessions(data);
            media.inserted = 0;
            user.messages.clear();
        },
        [&] { return Make(true) == BackupOutcome::Done; },
        [&](const FaultRun& run) {
            EXPECT_TRUE(Read(InLocation(".dat")) == data) << run.row;
            // A reported row wrote both disks. The first file is the full piece plus its 4-byte
            // count, FloppyDiskBytes in all, and the second holds the single leftover byte.
            if (run.reported) {
                EXPECT_EQ(FileLength(piece1), FloppyDiskBytes) << run.row;
                EXPECT_EQ(FileLength(piece2), 1) << run.row;
                return;
            }
            // The disk that failed holds nothing of the set, not even the folder made for it; a disk
            // written before stays whole.
            EXPECT_FALSE(PathExists(folder2)) << run.row;
            if (PathExists(piece1)) {
                EXPECT_EQ(FileLength(piece1), FloppyDiskBytes) << run.row;
            }
            // The set folder on the first disk holds the first piece or nothing, so no work file
            // survives there either.
            EXPECT_EQ(NamesIn(media.disks[0] + "/set").size(), PathExists(piece1) ? 1u : 0u) << run.row;
            ASSERT_FALSE(user.messages.empty()) << run.row;
            EXPECT_NE(user.messages.back(), "\n\nBACKUP:     OK !") << run.row;
        },
    });
}

// A backup of data waits in the target and the delete question is answered No. After every kill,
// that backup must still be the target's only file.
class RestoreKillTest : public BackupFaultTest {
  protected:
    void SetUp() override {
        BackupFaultTest::SetUp();
        Write(target + "/(abcdefgh).H.bak", data);
        user.react = [](const std::string& text) -> std::optional<Answer> {
            if (text.find("DELETE BACKUP FILE") != std::string::npos) return Answer::No;
            return std::nullopt;
        };
    }
    // After the next start the sessions are as before or the whole backup is in place with the
    // sessions moved on, and nothing of the restore is left in the location or the data folder.
    // Returns what the next start told.
    std::vector<std::string> ExpectWholeAfterNextStart(const std::string& what) {
        // A fresh ScriptedUi stands for the next start's user, so its messages are only what the
        // repair itself told.
        ScriptedUi next;
        RepairAfterInterruption(st, next);
        const std::map<std::string, std::string> files = LocationFiles();
        EXPECT_TRUE(files == Restored() || files == Current()) << what << ": " << NamesText(location);
        ExpectNoRecordsLeft(what);
        EXPECT_TRUE(NamesIn(target) == std::vector<std::string>{"(abcdefgh).H.bak"}) << what;
        return next.messages;
    }
    void ExpectNoRecordsLeft(const std::string& what) {
        // A work-file record or rotation journal still in WinDir means the repair left part of the
        // restore's bookkeeping behind.
        for (const std::string& name : NamesIn(PathsOf(st).WinDir))
            EXPECT_FALSE(IsWorkFileRecordName(name) || IsRotationJournalName(name)) << what << ": " << name;
    }
    // The directory's names on one line, for failure messages.
    std::string NamesText(const std::string& dir) const {
        std::string text;
        for (const std::string& name : NamesIn(dir)) text += name + " ";
        return text;
    }
};

// Killed after the data file was set aside, the restore is finished by the next start, which says so.
TEST_F(RestoreKillTest, KilledAtEachStepTheNextStartLeavesTheDataFileOrTheRestoredOneWhole) {
    ResetLocation();
    // One uncut restore yields its named steps in order. Pinning the list makes the test fail if a
    // step is added, dropped or reordered. rotation.moved comes three times, once for each of the
    // three sessions renamed.
    const std::vector<std::string> steps = KillPointsOf([&] { Click(FolderBackupCommand::Restore); });
    ASSERT_EQ(steps, (std::vector<std::string>{"workfile.recorded", "workfile.created", "restore.assembled",
                                               "rotation.recorded", "rotation.moved", "rotation.moved",
                                               "rotation.moved", "restore.rotated", "restore.in-place",
                                               "rotation.let-go"}));
    for (const std::string& step : steps) {
        ResetLocation();
        // The child must die at the named step rather than finish or throw.
        ASSERT_EQ(RunKilledAtNamedStep(step, [&] { Click(FolderBackupCommand::Restore); }), ChildEnd::Killed)
            << step;
        const std::vector<std::string> told = ExpectWholeAfterNextStart(step);
        // restore.rotated is the one step where the sessions have already moved on. The repair
        // must end with the location as Restored and tell exactly one message, which names the
        // data file's path.
        if (step == "restore.rotated") {
            EXPECT_TRUE(LocationFiles() == Restored()) << step;
            ASSERT_EQ(told.size(), 1u) << step;
            EXPECT_NE(told[0].find(InLocation(".dat")), std::string::npos) << told[0];
        } else {
            EXPECT_TRUE(told.empty()) << step;
        }
    }
    // The next restore completes as ever.
    ResetLocation();
    ASSERT_EQ(Click(FolderBackupCommand::Restore), BackupOutcome::Done);
    EXPECT_TRUE(Read(InLocation(".dat")) == data);
    // A completed restore leaves no restoring file next to the data file.
    EXPECT_FALSE(PathExists(RestoringPath(st, Base)));
}

TEST_F(RestoreKillTest, KilledAtRandomMomentsTheNextStartLeavesAWholeDataFileAndNothingOfOurs) {
    ResetLocation();
    // Kill moments are seeded with 2020 and drawn against the measured time of one whole restore.
    KillMoments moments(2020, TimeOfRun([&] { Click(FolderBackupCommand::Restore); }));
    KillTally tally{"disk restore"};
    for (int run = 0; run < KillRunCount(25); ++run) {
        ResetLocation();
        const ChildEnd end = RunKilledAfter(moments.Next(), [&] { Click(FolderBackupCommand::Restore); });
        // Only a throwing child fails the run. A child that finished before its moment is accepted
        // like a killed one.
        ASSERT_NE(end, ChildEnd::Threw);
        const auto files = LocationFiles();
        // The tally counts runs whose kill caught the location between its two whole states,
        // before any repair.
        tally.Count(end, files != Current() && files != Restored());
        ExpectWholeAfterNextStart("run " + std::to_string(run));
    }
}

// A rotation cut between two of its renames, the parked session's included, is undone or finished
// by the next start: every session under its own name as before the restore, or as after it; none
// shifted, none left parked. With one old session kept and with five, every kept name taken.
TEST_F(RestoreKillTest, ARotationKilledBetweenItsRenamesIsUndoneOrFinishedByTheNextStart) {
    const std::vector<std::string> extensions = {".dat", ".old", ".ol1", ".ol2", ".ol3", ".ol4"};
    for (const int oldFilesCount : {1, 2}) {
        SettingsOf(st).OldFilesCount = oldFilesCount;
        // OldFilesCount 1 keeps two sessions and 2 keeps six, up to .ol4. In after, data takes
        // .dat and each session moves one name older, so the oldest is dropped. With count 1,
        // before is .dat session 0 and .old session 1, and after is .dat data and .old session 0.
        const std::size_t sessions = oldFilesCount == 1 ? 2 : 6;
        std::map<std::string, std::string> before, after;
        for (std::size_t age = 0; age < sessions; ++age) {
            before[std::string(Base) + extensions[age]] = "session " + std::to_string(age);
            after[std::string(Base) + extensions[age]] =
                age == 0 ? data : "session " + std::to_string(age - 1);
        }
        const auto prepare = [&] {
            for (const std::string& name : NamesIn(location)) ::unlink((location + "/" + name).c_str());
            for (const auto& [name, content] : before) Write(location + "/" + name, content);
        };
        prepare();
        const std::vector<std::string> steps = KillPointsOf([&] { Click(FolderBackupCommand::Restore); });
        // The restore renames every kept session but the last once, and parks the one pushed out
        // exactly once.
        ASSERT_EQ(std::count(steps.begin(), steps.end(), "rotation.moved"), static_cast<long>(sessions - 1))
            << oldFilesCount;
        ASSERT_EQ(std::count(steps.begin(), steps.end(), "rotation.parked"), 1) << oldFilesCount;
        // Steps are killed by 1-based position, so each repeated rotation.moved gets its own run.
        for (std::size_t step = 1; step <= steps.size(); ++step) {
            const std::string what =
                std::to_string(oldFilesCount) + " " + steps[step - 1] + " #" + std::to_string(step);
            prepare();
            ASSERT_EQ(RunKilledAtStep(static_cast<int>(step), [&] { Click(FolderBackupCommand::Restore); }),
                      ChildEnd::Killed)
                << what;
            ScriptedUi next;
            RepairAfterInterruption(st, next);
            const std::map<std::string, std::string> files = LocationFiles();
            // Undone or finished, every name holds one session. A shift by a single name, or a
            // session still parked, matches neither map.
            EXPECT_TRUE(files == before || files == after) << what << ": " << NamesText(location);
            ExpectNoRecordsLeft(what);
        }
        prepare();
        // Uncut, the same restore must end in after.
        ASSERT_EQ(Click(FolderBackupCommand::Restore), BackupOutcome::Done);
        EXPECT_TRUE(LocationFiles() == after);
    }
}

// A restoring file beside a data file is a restore that never took its place: it goes.
TEST_F(RestoreKillTest, ARestoringFileBesideTheDataFileIsRemovedAtTheNextStart) {
    ResetLocation();
    // A restoring file written beside the current sessions, with no record of a restore in
    // progress.
    Write(RestoringPath(st, Base), data);
    const std::vector<std::string> told = ExpectWholeAfterNextStart("beside");
    EXPECT_TRUE(LocationFiles() == Current());
    EXPECT_TRUE(told.empty());
}

}  // namespace
}  // namespace dorvane::testing
