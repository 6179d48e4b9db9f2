#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "CoreFixture.h"
#include "core/Files.h"
#include "core/RecordFields.h"
#include "core/RecordPaths.h"
#include "core/StateParts.h"
#include "core/WorkFileRecord.h"
#include "core/state/Paths.h"
#include "folder/store/Sessions.h"
#include "shell/Startup.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

class WorkFileRecordTest : public CoreTest {
  protected:
    // A backup folder of the user's: the backup, and files of his own whose names look like ours.
    void PrepareBackupFolder() {
        for (const std::string& name : NamesIn(backups)) ::unlink((backups + "/" + name).c_str());
        Write(backups + "/(abcdefgh).H.bak", "the previous backup");
        Write(backups + "/(abcdefgh).H.bak.restoremine", "the user's");
        Write(backups + "/(abcdefgh).H.bak.restore", "");
    }
    std::vector<std::string> Records() const {
        std::vector<std::string> records;
        for (const std::string& name : NamesIn(PathsOf(st).WinDir))
            if (IsWorkFileRecordName(name)) records.push_back(name);
        return records;
    }
    void Copy() { CopySessionFile(InWinDir("data"), backups + "/(abcdefgh).H.bak"); }

    std::string backups = Folder("backups");
    const std::string data = std::string(500000, 'd');
};

// Killed at any step of a copy into the user's folder, the next start removes exactly what the
// copy made there and nothing of the user's, whatever its name.
TEST_F(WorkFileRecordTest, ACopyKilledAtAnyStepLeavesNothingAfterTheNextStart) {
    Write(InWinDir("data"), data);
    PrepareBackupFolder();
    const std::vector<std::string> steps = KillPointsOf([&] { Copy(); });
    ASSERT_EQ(steps,
              (std::vector<std::string>{"workfile.recorded", "workfile.created", "session-copy.written"}));
    for (const std::string& step : steps) {
        PrepareBackupFolder();
        ASSERT_EQ(RunKilledAtNamedStep(step, [&] { Copy(); }), ChildEnd::Killed) << step;
        EXPECT_EQ(Records().size(), 1u) << step;
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(NamesIn(backups), (std::vector<std::string>{"(abcdefgh).H.bak", "(abcdefgh).H.bak.restore",
                                                              "(abcdefgh).H.bak.restoremine"}))
            << step;
        EXPECT_EQ(Read(backups + "/(abcdefgh).H.bak"), "the previous backup") << step;
        EXPECT_EQ(Read(backups + "/(abcdefgh).H.bak.restoremine"), "the user's") << step;
        EXPECT_TRUE(Records().empty()) << step;
    }
    // Not killed: the copy is in place and nothing else is left.
    PrepareBackupFolder();
    Copy();
    EXPECT_TRUE(Read(backups + "/(abcdefgh).H.bak") == data);
    EXPECT_EQ(NamesIn(backups).size(), 3u);
    EXPECT_TRUE(Records().empty());
}

TEST_F(WorkFileRecordTest, ACopyKilledAtRandomMomentsLeavesTheBackupWholeAndNothingOfOurs) {
    Write(InWinDir("data"), data);
    PrepareBackupFolder();
    KillMoments moments(7, TimeOfRun([&] { Copy(); }));
    KillTally tally{"session file copy into a backup folder"};
    for (int run = 0; run < KillRunCount(20); ++run) {
        PrepareBackupFolder();
        const ChildEnd end = RunKilledAfter(moments.Next(), [&] { Copy(); });
        ASSERT_NE(end, ChildEnd::Threw);
        tally.Count(end, NamesIn(backups).size() != 3 || !Records().empty());
        RepairAfterInterruption(st, ui);
        const std::string backup = Read(backups + "/(abcdefgh).H.bak");
        EXPECT_TRUE(backup == "the previous backup" || backup == data) << run;
        EXPECT_EQ(NamesIn(backups).size(), 3u) << run;
        EXPECT_TRUE(Records().empty()) << run;
    }
}

// The sweep goes by the file's identity: a recorded name that now leads to another file (the
// user's, or the work file renamed into place and the name reused) is left alone.
TEST_F(WorkFileRecordTest, TheSweepRemovesOnlyTheVeryFileRecorded) {
    std::string path;
    {
        RecordedWorkFile work(PathsOf(st).WinDir, backups, "(abcdefgh).H.bak.restore", "");
        path = work.Path();
        work.File().Append("ours");
        work.File().Close();
        // The record is all a kill would leave: keep it, as a kill would.
        const std::string record = InWinDir(Records().at(0));
        ASSERT_EQ(::rename(record.c_str(), (record + ".kept").c_str()), 0);
        // Another file takes the name (made while ours still exists, so it cannot reuse its inode).
        Write(path + ".new", "the user's, under the same name");
        RenameReplacing(path + ".new", path);
        work.Release();
        ASSERT_EQ(::rename((record + ".kept").c_str(), record.c_str()), 0);
    }
    ASSERT_EQ(Records().size(), 1u);
    SweepRecordedWorkFiles(st);
    EXPECT_EQ(Read(path), "the user's, under the same name");
    EXPECT_TRUE(Records().empty());
}

// A recorded folder goes at the next start only while it is the empty folder made: one that
// holds a file of the user's stays, so does another folder under its name; their records go.
TEST_F(WorkFileRecordTest, TheSweepRemovesARecordedFolderOnlyWhileItIsTheEmptyFolderMade) {
    // The record is all a kill would leave: kept, as a kill would.
    const auto recordLeft = [&](const std::string& path) {
        const std::vector<std::string> before = Records();
        RecordedWorkFolder folder(PathsOf(st).WinDir, path);
        std::string record;
        for (const std::string& name : Records())
            if (std::find(before.begin(), before.end(), name) == before.end()) record = InWinDir(name);
        // Kept as the very file written (its birth time says the folder was made after it).
        ASSERT_EQ(::rename(record.c_str(), (record + ".kept").c_str()), 0);
        folder.Release();
        ASSERT_EQ(::rename((record + ".kept").c_str(), record.c_str()), 0);
    };
    recordLeft(backups + "/empty");
    recordLeft(backups + "/used");
    Write(backups + "/used/the user's file", "kept");
    recordLeft(backups + "/replaced");
    // The recorded folder stays alive under another name until its successor exists, so the
    // successor cannot be given the recorded inode again.
    ::rename((backups + "/replaced").c_str(), (backups + "/moved away").c_str());
    ::mkdir((backups + "/replaced").c_str(), 0700);
    ::rmdir((backups + "/moved away").c_str());
    ASSERT_EQ(Records().size(), 3u);
    SweepRecordedWorkFiles(st);
    EXPECT_FALSE(PathExists(backups + "/empty"));
    EXPECT_EQ(Read(backups + "/used/the user's file"), "kept");
    EXPECT_TRUE(IsDirectory(backups + "/replaced"));
    EXPECT_TRUE(Records().empty());
}

// The drive check's probe has one fixed name: one a kill left (the probe's bytes exactly) goes at
// the next check; a file of the user's under that name stays as it is.
TEST_F(WorkFileRecordTest, TheNextDriveCheckRemovesTheProbeAKillLeft) {
    const std::string drive = Folder("drive");
    const std::string probe = drive + "/~a1b2c3d4e5f6g7h8.tmp";
    // What a check killed between writing its probe and removing it leaves.
    Write(probe, "A\r\n");
    ProbeWriteFile(drive);
    EXPECT_TRUE(NamesIn(drive).empty());

    for (const std::string& users : {std::string("A\r\nmore"), std::string("B\r\n"), std::string()}) {
        Write(probe, users);
        ProbeWriteFile(drive);
        EXPECT_EQ(NamesIn(drive), std::vector<std::string>{"~a1b2c3d4e5f6g7h8.tmp"});
        EXPECT_EQ(Read(probe), users);
    }
}

}  // namespace
}  // namespace dorvane::testing

namespace dorvane::testing {
namespace {

// A work-file record names only what the program makes, by the name and, for a stand-in, by the
// folder: a name of the user's of letters and digits is no stand-in outside the data folder.
TEST_F(WorkFileRecordTest, ARecordMayNameOnlyTheNamesTheProgramGivesItsWorkFiles) {
    const std::string dataFolder = PathsOf(st).WinDir;
    const struct {
        std::string path;
        RecordedWorkPath kind;
    } cases[] = {
        {"/media/stick/.dorvane-k2l8a0c1d9zz.tmp", RecordedWorkPath::Made},
        {"/media/stick/~k2l8a0c1d9zz.tmp", RecordedWorkPath::Made},
        {"/backups/(abcdefgh).H.bak.restorek2l8a0c1d9zz", RecordedWorkPath::Made},
        {"/vault/(abcdefgh).ol3.restorek2l8a0c1d9zz", RecordedWorkPath::Made},
        {"/vault/(abcdefgh).dat.restoring-k2l8a0c1d9zz", RecordedWorkPath::Made},
        {"/media/floppy/set/(abcdefgh).0002.F.bak.k2l8a0c1d9zz", RecordedWorkPath::Made},
        {"/vault/Qx7Qx7Qx7Qx7Qx", RecordedWorkPath::StandIn},            // a session file's
        {"/backups/Qx7Qx7Qx7Qx7Qx7Q", RecordedWorkPath::StandIn},        // a disk backup's
        {"/vault/Qx7Qx7Qx7Qx7Qx7Qx7Qx7Qx7", RecordedWorkPath::StandIn},  // a restore's
        {dataFolder + "/Qx7Qx7Qx7Qx", RecordedWorkPath::StandIn},        // any file of the data folder's
        {"/home/user/Makefile", RecordedWorkPath::Foreign},
        {"/home/user/README", RecordedWorkPath::Foreign},
        {"/home/user/x.restorek2l8a0c1d9zz", RecordedWorkPath::Foreign},  // not a copy's name
        {"/home/user/notes.restoring-k2l8a0c1d9zz", RecordedWorkPath::Foreign},
        {"/home/user/(abcdefgh).F.bak.k2l8a0c1d9zz", RecordedWorkPath::Foreign},  // no disk number
        {"/home/user/(ABCDEFGH).H.bak.restorek2l8a0c1d9zz", RecordedWorkPath::Foreign},
        {"/home/user/.dorvane-K2L8A0C1D9ZZ.tmp", RecordedWorkPath::Foreign},
        {"/home/user/(abcdefgh).dat", RecordedWorkPath::Foreign},
        {"home/user/.dorvane-k2l8a0c1d9zz.tmp", RecordedWorkPath::Foreign},
        {"/home/x/../user/.dorvane-k2l8a0c1d9zz.tmp", RecordedWorkPath::Foreign},
        {"/", RecordedWorkPath::Foreign},
    };
    for (const auto& c : cases) EXPECT_EQ(RecordedWorkPathOf(st, c.path), c.kind) << c.path;
}

// A kill between making a folder or file and recording its identity leaves a record of its path
// alone: what is there is taken for the one made only while it was made after the record (where
// the file system keeps birth times); what was there before is the user's, and the record is set
// aside.
TEST_F(WorkFileRecordTest, APathRecordedWithoutItsIdentityIsTakenOnlyWhenMadeAfterTheRecord) {
    const auto plantRecord = [&](const std::string& kind, const std::string& path) {
        std::string text = kind + "\n";
        AppendRecordField(text, path);
        Write(InWinDir("Dorvane-work-" + std::to_string(Records().size()) + "abcdefghijk.rec"), text);
    };
    const std::string older = backups + "/older", olderFile = backups + "/.dorvane-k2l8a0c1d9zz.tmp";
    ASSERT_EQ(::mkdir(older.c_str(), 0700), 0);
    Write(olderFile, "");
    ::usleep(30000);  // more than a step of the clock that stamps birth times
    plantRecord("DORVANE WORK FOLDER 1", older);
    plantRecord("DORVANE WORK FILE 1", olderFile);
    const std::string newer = backups + "/newer", newerFile = backups + "/.dorvane-a0a0a0a0a0a0.tmp";
    plantRecord("DORVANE WORK FOLDER 1", newer);
    plantRecord("DORVANE WORK FILE 1", newerFile);
    ASSERT_EQ(::mkdir(newer.c_str(), 0700), 0);
    Write(newerFile, "");
    if (!BirthTimeOf(newer)) GTEST_SKIP() << "no birth times on this file system";

    SweepRecordedWorkFiles(st);
    EXPECT_TRUE(IsDirectory(older));
    EXPECT_TRUE(PathExists(olderFile));
    EXPECT_FALSE(PathExists(newer));
    EXPECT_FALSE(PathExists(newerFile));
    EXPECT_TRUE(Records().empty());
    std::size_t setAside = 0;
    for (const std::string& name : NamesIn(PathsOf(st).WinDir))
        setAside += name.ends_with(".rec.bad") ? 1 : 0;
    EXPECT_EQ(setAside, 2u);
}

}  // namespace
}  // namespace dorvane::testing
