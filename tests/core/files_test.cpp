/*
 * Tests the file helpers in core/Files.h against real temporary folders. Look-ups must tell a
 * failed stat or open apart from a true absence. KillFileSafe deletes regular files by way of a
 * filler name. CheckDriveOfType and CheckDrive test a drive with a probe file and report in
 * ui.messages, and QueryRecycleBin counts trash items. A FaultPlan installed through
 * ScopedFaultPlan makes calls of a chosen kind fail with a chosen errno, and Fired confirms that
 * the failure was hit. The kill helpers stop an action at a listed step or a timed moment, after
 * which RepairAfterInterruption must leave neither a probe nor a record.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "CoreFixture.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/WorkFileRecord.h"
#include "core/state/DialogExchange.h"
#include "core/state/Paths.h"
#include "platform/FaultPlan.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"
#include "support/ScopedEnv.h"

namespace dorvane {
namespace {

using FilesTest = testing::CoreTest;

// On the roads that delete, replace or repair on the answer, only a name that names nothing is
// "absent": any other failed look-up is told.
TEST_F(FilesTest, FileExistsOrThrowTellsAFailedLookUp) {
    const std::string dir = Folder("d");
    Write(dir + "/plain", "x");
    ::symlink((dir + "/plain").c_str(), (dir + "/link").c_str());
    ::mkfifo((dir + "/fifo").c_str(), 0600);
    Write(dir + "/empty", "");
    Folder("d/sub");
    // Only a regular file reached without following a link answers true. A link to that same file,
    // a fifo, a folder, a missing name, a path through a regular file and the empty string all
    // answer false.
    const struct {
        std::string path;
        bool expected;
    } answers[] = {
        {dir + "/plain", true},        {dir + "/empty", true},    {dir + "/missing", false},
        {dir + "/plain/below", false}, {dir + "/no/such", false}, {dir + "/sub", false},
        {dir + "/link", false},        {dir + "/fifo", false},    {"", false},
    };
    for (const auto& c : answers) {
        EXPECT_EQ(FileExistsOrThrow(c.path), c.expected) << c.path;
        // For every clean look-up, the two answers are exact opposites.
        EXPECT_EQ(FileSurelyAbsent(c.path), !c.expected) << c.path;
    }

    // EIO and EACCES from a status or open call must throw RuntimeError. ENOENT is a real "no such
    // name" and answers false without a throw.
    const struct {
        FaultKind kind;
        int error;
    } failures[] = {{FaultKind::Status, EIO},
                    {FaultKind::Status, EACCES},
                    {FaultKind::Open, EIO},
                    {FaultKind::Open, EACCES},
                    {FaultKind::Status, ENOENT}};
    for (const auto& f : failures) {
        SCOPED_TRACE(std::string(FaultKindName(f.kind)) + " " + std::to_string(f.error));
        FaultPlan plan;
        plan.FailCall(f.kind, 1, f.error);
        const testing::ScopedFaultPlan installed(plan);
        if (f.error == ENOENT) {
            EXPECT_FALSE(FileExistsOrThrow(dir + "/plain"));
        } else {
            EXPECT_THROW(FileExistsOrThrow(dir + "/plain"), RuntimeError);
        }
        // Fired makes sure the pass came from the planned failure and not from a look-up that
        // never made that call.
        EXPECT_TRUE(plan.Fired());

        // The same failure proves no absence either.
        FaultPlan again;
        // A second plan, installed on its own, gives FileSurelyAbsent the same failure; only
        // ENOENT may count as proof of absence.
        again.FailCall(f.kind, 1, f.error);
        const testing::ScopedFaultPlan reinstalled(again);
        EXPECT_EQ(FileSurelyAbsent(dir + "/plain"), f.error == ENOENT);
        EXPECT_TRUE(again.Fired());
    }
}

TEST_F(FilesTest, LocationSurelyExistsOnlyForAFolderAndCreatesNothing) {
    const std::string dir = Folder("d");
    Folder("d/there");
    Write(dir + "/file", "x");
    ::symlink((dir + "/there").c_str(), (dir + "/linked").c_str());

    // True for a folder or a link to one. False for a file, a new name, a missing parent and the
    // empty string. The NamesIn check afterwards shows that none of these calls created anything.
    EXPECT_TRUE(LocationSurelyExists(dir + "/there"));
    EXPECT_TRUE(LocationSurelyExists(dir + "/linked"));
    EXPECT_FALSE(LocationSurelyExists(dir + "/new"));
    EXPECT_FALSE(LocationSurelyExists(dir + "/file"));
    EXPECT_FALSE(LocationSurelyExists(dir + "/no/such/parent"));
    EXPECT_FALSE(LocationSurelyExists(""));
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"file", "linked", "there"}));

    FaultPlan plan;
    plan.FailCall(FaultKind::Status, 1, EIO);
    const testing::ScopedFaultPlan installed(plan);
    // A failed status call gives false rather than a throw, because the folder is then not known
    // to exist.
    EXPECT_FALSE(LocationSurelyExists(dir + "/there"));
    EXPECT_TRUE(plan.Fired());
}

TEST_F(FilesTest, KillFileSafeDeletesReadOnlyFilesWithoutLeavingAnything) {
    const std::string dir = Folder("d");
    Write(dir + "/secret.txt", "data");
    ::chmod((dir + "/secret.txt").c_str(), 0400);
    // The 0400 mode does not stop the deletion, and no filler-named file is left behind.
    EXPECT_TRUE(KillFileSafe(st, ui, dir + "/secret.txt"));
    EXPECT_TRUE(NamesIn(dir).empty());

    EXPECT_TRUE(KillFileSafe(st, ui, dir + "/missing.txt"));  // nothing to do, nothing reported
    EXPECT_TRUE(ui.messages.empty());
}

// A file already holding the filler name, whether another file or the one deleted, takes no
// deletion with it, nor stops one: a fresh name of the same length is drawn. Only where every
// name of that length is taken does the deletion fail, replacing nothing.
TEST_F(FilesTest, KillFileSafeNeverReplacesAFileCarryingTheFillerName) {
    const std::string dir = Folder("d");
    // A six-character name, the length of "victim", is cut from FillerText, and someone else's
    // file is placed under it before the deletion.
    const std::string filler = PathsOf(st).FillerText.substr(0, 6);
    // Taken before the loop so the end can show that neither recording mode leaves a record in the
    // data folder.
    const std::vector<std::string> dataFolderBefore = NamesIn(PathsOf(st).WinDir);
    // Each round ends by deleting the filler-named file itself, so the next round starts with an
    // empty folder.
    for (const FillerRecord recording : {FillerRecord::InDataFolder, FillerRecord::Recorded}) {
        Write(dir + "/victim", "mine");
        Write(dir + "/" + filler, "someone else's");
        EXPECT_TRUE(KillFileSafe(st, ui, dir + "/victim", recording));
        EXPECT_EQ(NamesIn(dir), std::vector<std::string>{filler});
        EXPECT_EQ(Read(dir + "/" + filler), "someone else's");
        EXPECT_TRUE(KillFileSafe(st, ui, dir + "/" + filler, recording));
        EXPECT_TRUE(NamesIn(dir).empty());
    }
    EXPECT_EQ(NamesIn(PathsOf(st).WinDir), dataFolderBefore) << "a record of a name not taken is left";

    // Sixty-two one-character files (26 capitals, 26 small letters, 10 digits) take every
    // one-character name. Deleting "a" then finds no free filler name of its length and must fail,
    // with every file and its bytes untouched.
    std::vector<std::string> all;
    for (const char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")) {
        all.emplace_back(1, c);
        Write(dir + "/" + all.back(), all.back());
    }
    // Sorted to compare with NamesIn, whose results are compared as sorted lists throughout these
    // tests.
    std::sort(all.begin(), all.end());
    EXPECT_FALSE(KillFileSafe(st, ui, dir + "/a"));
    EXPECT_EQ(NamesIn(dir), all);
    for (const std::string& name : all) EXPECT_EQ(Read(dir + "/" + name), name);
}

TEST_F(FilesTest, KillFileSafeLeavesAllButRegularFilesAlone) {
    const std::string dir = Folder("d");
    Write(dir + "/target", "kept");
    ::symlink((dir + "/target").c_str(), (dir + "/link").c_str());
    Folder("d/folder");

    // Only regular files are deleted. A symlink and a folder answer false and stay, and the link's
    // target keeps its bytes.
    for (const char* name : {"link", "folder"}) EXPECT_FALSE(KillFileSafe(st, ui, dir + "/" + name)) << name;
    EXPECT_TRUE(IsSymlink(dir + "/link"));
    EXPECT_TRUE(IsDirectory(dir + "/folder"));
    EXPECT_EQ(Read(dir + "/target"), "kept");
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"folder", "link", "target"}));
}

TEST_F(FilesTest, KillFileSafeLeavesTheModeOfTheFilesOtherNamesAlone) {
    const std::string dir = Folder("d");
    const std::string elsewhere = Folder("e") + "/kept";
    Write(dir + "/member", "shared bytes");
    ::chmod((dir + "/member").c_str(), 0400);
    // A second hard link in another folder shares the inode, so a mode change made through the
    // deleted name would show on the kept one.
    ASSERT_EQ(::link((dir + "/member").c_str(), elsewhere.c_str()), 0);

    EXPECT_TRUE(KillFileSafe(st, ui, dir + "/member"));
    EXPECT_TRUE(NamesIn(dir).empty());
    struct stat info {};
    ASSERT_EQ(::lstat(elsewhere.c_str(), &info), 0);
    // The kept name keeps 0400 and is now the only link, with a count of 1.
    EXPECT_EQ(info.st_mode & 07777, 0400u);
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(Read(elsewhere), "shared bytes");
}

TEST_F(FilesTest, KillFileSafeDeletesWithAFillerTooShortOrNotMadeYet) {
    const std::string dir = Folder("d");
    const std::string longName(200, 'n');
    // An empty FillerText and a two-character one are both shorter than the 200-character name.
    // The deletion still succeeds, and FillerText is at least 512 characters long afterwards.
    for (const std::string& filler : {std::string(), std::string("ab")}) {
        PathsOf(st).FillerText = filler;
        Write(dir + "/" + longName, "x");
        EXPECT_TRUE(KillFileSafe(st, ui, dir + "/" + longName)) << filler.size();
        EXPECT_TRUE(NamesIn(dir).empty()) << filler.size();
        EXPECT_GE(PathsOf(st).FillerText.size(), 512u);
    }
}

TEST_F(FilesTest, CheckDriveByTypeRefusesCdromsUnlessAllowedOnceAndWarnsAboutRamDisks) {
    const std::string root = Folder("root") + "/";

    // A CD-ROM is refused with "". AllowCdromDrive lets exactly one check through and is cleared
    // by it, so the third answer is "" again. A RAM disk passes but is warned about, which makes
    // three messages, each with an Ok button.
    EXPECT_EQ(CheckDriveOfType(st, ui, root, DriveCdRom), "");
    DialogOf(st).AllowCdromDrive = true;
    EXPECT_EQ(CheckDriveOfType(st, ui, root, DriveCdRom), root);
    EXPECT_FALSE(DialogOf(st).AllowCdromDrive);
    EXPECT_EQ(CheckDriveOfType(st, ui, root, DriveCdRom), "");
    EXPECT_EQ(CheckDriveOfType(st, ui, root, DriveRamDisk), root);

    EXPECT_EQ(ui.messages, (std::vector<std::string>{"\n\nERROR:  CDROM DRIVE !", "\n\nERROR:  CDROM DRIVE !",
                                                     "\n\nWARNING:  RAM DISK !"}));
    EXPECT_EQ(ui.messageButtons, (std::vector<MessageButtonSet>{MessageButtonSet::Ok, MessageButtonSet::Ok,
                                                                MessageButtonSet::Ok}));
}

TEST_F(FilesTest, CheckDriveProbesWithAFileOfItsOwnAndRemovesIt) {
    const std::string root = Folder("root") + "/";
    // A file of the user's with the name a fixed probe would use stays as it is.
    Write(root + "~a1b2c3d4e5f6g7h8.tmp", "user data");

    // Fixed and removable drives both pass without a message, and the user's file under the fixed
    // name keeps its bytes, so the probe never takes or replaces that name.
    EXPECT_EQ(CheckDriveOfType(st, ui, root, DriveFixed), root);
    EXPECT_EQ(CheckDriveOfType(st, ui, root, DriveRemovable), root);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(NamesIn(root), (std::vector<std::string>{"~a1b2c3d4e5f6g7h8.tmp"}));
    EXPECT_EQ(Read(root + "~a1b2c3d4e5f6g7h8.tmp"), "user data");

    // A missing root and an empty root both answer "", each with "DISK NOT READY" and the system's
    // reason on a second line.
    EXPECT_EQ(CheckDriveOfType(st, ui, home.Path("no-such-root") + "/", DriveFixed), "");
    EXPECT_EQ(CheckDriveOfType(st, ui, "", DriveUnknown), "");
    EXPECT_EQ(ui.messages,
              (std::vector<std::string>{"\n\nERROR:  DISK NOT READY !\nNO SUCH FILE OR DIRECTORY !",
                                        "\n\nERROR:  DISK NOT READY !\nPATH NOT FOUND !"}));
}

// "DISK NOT READY" alone sends the user looking for a loose cable when the drive is mounted
// read-only or the folder is not his: the system's reason follows on a line of its own.
TEST_F(FilesTest, ARefusedDriveIsToldWithTheSystemsReason) {
    const std::string root = Folder("root") + "/";
    const struct {
        int error;
        const char* reason;
    } cases[] = {
        {EROFS, "READ-ONLY FILE SYSTEM"}, {EACCES, "PERMISSION DENIED"}, {EIO, "INPUT/OUTPUT ERROR"}};
    for (const auto& c : cases) {
        // Cleared so that each case compares only its own message.
        ui.messages.clear();
        FaultPlan plan;
        plan.FailCall(FaultKind::Open, 1, c.error);
        std::string result;
        {
            // The plan is uninstalled when this block ends, so NamesIn and the later checks run
            // without planned failures.
            const testing::ScopedFaultPlan installed(plan);
            result = CheckDriveOfType(st, ui, root, DriveFixed);
        }
        EXPECT_EQ(result, "") << c.reason;
        EXPECT_EQ(ui.messages,
                  std::vector<std::string>{"\n\nERROR:  DISK NOT READY !\n" + std::string(c.reason) + " !"});
        EXPECT_TRUE(NamesIn(root).empty()) << c.reason;
    }
}

TEST_F(FilesTest, CheckDriveRefusesAFullDiskAndRemovesItsProbe) {
    const std::string root = Folder("root") + "/";
    // A file size limit of 0 makes the probe's write fail as on a full disk.
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past RLIMIT_FSIZE sends SIGXFSZ, whose default action ends the process. Ignoring the
    // signal makes the write fail with an error instead.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = old;
    // Only the soft limit is lowered, so the saved limit can be put back afterwards.
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    // The limit and the handler are restored right after this call, so no other code runs under a
    // zero size limit.
    const std::string result = CheckDriveOfType(st, ui, root, DriveFixed);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, "");
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"\n\nERROR:  DISK FULL !"}));
    EXPECT_TRUE(NamesIn(root).empty());
}

// Whatever file call fails, the probe does not stay at the root of the user's drive, and a drive
// that refuses is told.
TEST_F(FilesTest, CheckDriveLeavesNoProbeWhateverFails) {
    const std::string root = Folder("root") + "/";
    testing::RunFaultTable({[&] { ui.messages.clear(); },
                            [&] { return CheckDriveOfType(st, ui, root, DriveFixed) == root; },
                            [&](const testing::FaultRun& run) {
                                EXPECT_EQ(NamesIn(root), std::vector<std::string>{}) << run.row;
                                // A message must appear exactly when the row is marked as one that
                                // must be reported.
                                EXPECT_EQ(ui.messages.empty(), run.reported) << run.row;
                            }});
}

// Where the file system has no unnamed files, the probe has a name, recorded in the data folder
// while it exists: one that cannot be removed (or that a kill leaves) goes at the next start, and
// the drive is fine.
class ProbeKillTest : public testing::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        root = Folder("root") + "/";
    }
    // The check, on a file system that refuses unnamed files, with more failures planned.
    std::string CheckWithoutUnnamedFiles(FaultPlan& plan) {
        // EOPNOTSUPP on an open stands for a file system without unnamed files, so the check must
        // use a named probe. The caller's own planned failures are added on top, and the plan
        // stays installed only for this one check.
        plan.FailCall(FaultKind::Open, 1, EOPNOTSUPP);
        const testing::ScopedFaultPlan installed(plan);
        return CheckDriveOfType(st, ui, root, DriveFixed);
    }
    bool NoRecordLeft() const {
        // A record is any name in the data folder that IsWorkFileRecordName accepts.
        for (const std::string& name : NamesIn(PathsOf(st).WinDir))
            if (IsWorkFileRecordName(name)) return false;
        return true;
    }
    std::string root;
};

TEST_F(ProbeKillTest, ANamedProbeThatCannotBeRemovedIsRemovedByTheNextStart) {
    FaultPlan works;
    EXPECT_EQ(CheckWithoutUnnamedFiles(works), root);
    EXPECT_TRUE(NamesIn(root).empty());
    EXPECT_TRUE(NoRecordLeft());

    FaultPlan stuck;
    // When the named probe cannot be unlinked, the check still answers the root and says nothing.
    // The one stranded file, and its record, must then go at the next RepairAfterInterruption.
    stuck.FailCall(FaultKind::Unlink, 1, EIO);
    EXPECT_EQ(CheckWithoutUnnamedFiles(stuck), root);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(NamesIn(root).size(), 1u);
    RepairAfterInterruption(st, ui);
    EXPECT_TRUE(NamesIn(root).empty());
    EXPECT_TRUE(NoRecordLeft());
}

TEST_F(ProbeKillTest, AProbeKilledAnywhereLeavesNothingAfterTheNextStart) {
    const auto unnamed = [&] { CheckDriveOfType(st, ui, root, DriveFixed); };
    const auto named = [&] {
        FaultPlan plan;
        CheckWithoutUnnamedFiles(plan);
    };
    // Each listed step of the named probe is killed in turn and then repaired. The step's name
    // labels any failing expectation.
    const std::vector<std::string> steps = testing::KillPointsOf(named);
    ASSERT_FALSE(steps.empty());
    for (std::size_t step = 1; step <= steps.size(); ++step) {
        ASSERT_EQ(testing::RunKilledAtStep(static_cast<int>(step), named), testing::ChildEnd::Killed);
        RepairAfterInterruption(st, ui);
        EXPECT_TRUE(NamesIn(root).empty()) << steps[step - 1];
        EXPECT_TRUE(NoRecordLeft()) << steps[step - 1];
    }
    for (const bool withName : {false, true}) {
        const auto check = withName ? std::function<void()>(named) : std::function<void()>(unnamed);
        testing::KillMoments moments(withName ? 5 : 6, testing::TimeOfRun(check));
        testing::KillTally tally{withName ? "drive probe with a name" : "drive probe without a name"};
        for (int run = 0; run < testing::KillRunCount(20); ++run) {
            const testing::ChildEnd end = testing::RunKilledAfter(moments.Next(), check);
            // An exception is never an accepted end. Only a finished run or a killed one may be
            // counted.
            ASSERT_NE(end, testing::ChildEnd::Threw);
            // The tally records how each run ended and whether a file was still at the root before
            // repair.
            tally.Count(end, !NamesIn(root).empty());
            // Without a name nothing is ever left, not even before the next start.
            if (!withName) {
                EXPECT_TRUE(NamesIn(root).empty()) << run;
            }
            RepairAfterInterruption(st, ui);
            EXPECT_TRUE(NamesIn(root).empty()) << run;
            EXPECT_TRUE(NoRecordLeft()) << run;
        }
    }
}

TEST_F(FilesTest, CheckDriveAsksThePlatformForTheDriveType) {
    const std::string root = Folder("root") + "/";
    // The real drive type is used. A CD-ROM is ruled out for a temporary folder, and the RAM-disk
    // warning is expected only when the platform reports one.
    const DriveType type = GetDriveType(root);
    ASSERT_NE(type, DriveCdRom);
    EXPECT_EQ(CheckDrive(st, ui, root), root);
    EXPECT_EQ(ui.messages, type == DriveRamDisk ? std::vector<std::string>{"\n\nWARNING:  RAM DISK !"}
                                                : std::vector<std::string>{});
    EXPECT_EQ(NamesIn(root), std::vector<std::string>{});
}

TEST_F(FilesTest, QueryRecycleBinCountsTrashItemsAndAnswersOneOnFailure) {
    // XDG_DATA_HOME is pointed at a test folder so the count reads only the Trash made here.
    testing::ScopedEnv data("XDG_DATA_HOME", home.Path("data"));
    Folder("data");
    // A missing Trash counts as a failure and answers 1. An empty Trash/files folder answers 0,
    // and a file plus a folder in it answer 2.
    EXPECT_EQ(QueryRecycleBin(), 1);  // no Trash at all
    Folder("data/Trash");
    Folder("data/Trash/files");
    EXPECT_EQ(QueryRecycleBin(), 0);
    Write(home.Path("data/Trash/files/one.txt"), "1");
    Folder("data/Trash/files/folder");
    EXPECT_EQ(QueryRecycleBin(), 2);
}

}  // namespace
}  // namespace dorvane
