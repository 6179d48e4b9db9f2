/*
 * Exercises the floppy road, where a set is cut into pieces over numbered disks and comes back
 * byte for byte. The first disk carries its piece plus a 4-byte count. FloppyTest puts a
 * floppy-sized removable fake drive under each test: media.inserted picks the disk in the drive
 * (-1 leaves it empty) and user.react answers prompts by their text. FloppyRestoreTest adds a
 * two-disk set made in SetUp. FloppyKillTest kills a make or restore at every recorded step and at
 * seeded random moments, then runs RepairAfterInterruption and checks each disk holds a whole
 * piece or nothing of ours.
 */
#include "BackupFixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/Packing.h"
#include "core/StateParts.h"
#include "core/WorkFileRecord.h"
#include "core/state/Paths.h"
#include "folder/backup/RestoreBackup.h"
#include "folder/store/RotationJournal.h"
#include "shell/Startup.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

class FloppyTest : public BackupTest {
  protected:
    void SetUp() override {
        BackupTest::SetUp();
        media.type = DriveRemovable;
        media.floppy = true;
    }
    // Fresh, empty disks under their own names.
    void FreshDisks(const std::string& set, int count) {
        media.disks.clear();
        // Disk folders are named after the set's label, so each case gets its own. The picker
        // starts on the first disk, which is the one in the drive.
        for (int d = 1; d <= count; ++d) media.disks.push_back(Folder(set + "-disk" + std::to_string(d)));
        picker.folder = media.disks[0];
        media.inserted = 0;
    }
    void ClearLocation() {
        for (const std::string& name : NamesIn(location)) ::unlink((location + "/" + name).c_str());
    }
    bool Shown(const std::string& text) const {
        return std::find(user.messages.begin(), user.messages.end(), text) != user.messages.end();
    }
    // Whether the wait strip ever showed this text.
    bool StripSaid(const std::string& text) const {
        return std::find(user.waitTexts.begin(), user.waitTexts.end(), text) != user.waitTexts.end();
    }
};

TEST_F(FloppyTest, EachSizeTakesTheRightDisksAndComesBackByteForByte) {
    // fileSizes lists each disk's file in order. Disk 1 holds its piece plus the 4-byte count, so
    // 1000 bytes make a single 1004-byte file, and 2915321 bytes make files of 1457664, 1457660
    // and 1.
    const struct {
        std::int64_t length;
        std::vector<std::int64_t> fileSizes;
        const char* question;
    } cases[] = {
        {1000, {1004}, "\nBACKUP ON 3.5 DRIVE:  1 DISK\n\nDO YOU WANT TO PROCEED ?"},
        {1457660, {1457664}, "\nBACKUP ON 3.5 DRIVE:  1 DISK\n\nDO YOU WANT TO PROCEED ?"},
        {1457661, {1457664, 1}, "\nBACKUP ON 3.5 DRIVE:  2 DISKS\n\nDO YOU WANT TO PROCEED ?"},
        {2915321, {1457664, 1457660, 1}, "\nBACKUP ON 3.5 DRIVE:  3 DISKS\n\nDO YOU WANT TO PROCEED ?"},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.length);
        const int count = static_cast<int>(c.fileSizes.size());
        ClearLocation();
        FreshDisks(what, count);
        const std::string data =
            RandomBytes(static_cast<std::size_t>(c.length), static_cast<std::uint64_t>(c.length));
        PutSessions(data);
        user.messages.clear();
        user.waitTexts.clear();

        ASSERT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Done) << what;
        // The proceed question names the disk count, then come one insert prompt per disk in
        // order, then OK.
        std::vector<std::string> expected{c.question};
        for (int d = 1; d <= count; ++d) expected.push_back("\n\nINSERT DISK NUMBER " + std::to_string(d));
        expected.push_back("\n\nBACKUP:     OK !");
        EXPECT_EQ(user.messages, expected) << what;
        std::string joined;
        for (int d = 1; d <= count; ++d) {
            EXPECT_EQ(NamesIn(media.disks[static_cast<std::size_t>(d - 1)]),
                      std::vector<std::string>{FloppyPieceName(Base, d)})
                << what << " disk " << d;
            const std::string bytes = Read(DiskFile(d, d));
            EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), c.fileSizes[static_cast<std::size_t>(d - 1)])
                << what;
            // Only disk 1 ends with the count, LongToStr4(count). It is cut off before the pieces
            // are joined and compared with data.
            if (d == 1) {
                EXPECT_EQ(bytes.substr(bytes.size() - 4), LongToStr4(count)) << what;
                joined += bytes.substr(0, bytes.size() - 4);
            } else {
                joined += bytes;
            }
            EXPECT_TRUE(
                StripSaid("Backup  ( " + std::to_string(d) + " / " + std::to_string(count) + " ) ..."))
                << what;
        }
        EXPECT_TRUE(joined == data) << what;

        Write(InLocation(".dat"), "newer than the backup");
        // The restore starts with the drive empty.
        media.inserted = -1;
        user.messages.clear();
        user.waitTexts.clear();
        ASSERT_EQ(Click(FolderBackupCommand::Restore), BackupOutcome::Done) << what;
        EXPECT_TRUE(Read(InLocation(".dat")) == data) << what;
        EXPECT_EQ(Read(InLocation(".old")), "newer than the backup") << what;
        EXPECT_EQ(NamesIn(location).size(), 4u) << what;
        EXPECT_EQ(user.messages.back(), "\n\nRESTORE:     OK !") << what;
        // Disk 1's strip has no total; later disks show their number over the count.
        EXPECT_TRUE(StripSaid("Restoring disk  1 ...")) << what;
        if (count > 1) {
            EXPECT_TRUE(StripSaid("Restoring disk  2 / " + std::to_string(count) + " ...")) << what;
        }
    }
}

TEST_F(FloppyTest, TheSetsFolderIsFoundAgainOnEveryDiskAndMadeWhereItIsMissing) {
    // The set goes into a folder that disk 1 has and disk 2 lacks, so the make must create it on
    // disk 2 and the restore must look for the piece under it.
    FreshDisks("sub", 2);
    ::mkdir((media.disks[0] + "/set").c_str(), 0700);
    picker.folder = media.disks[0] + "/set";
    const std::string data = RandomBytes(1457661, 5);
    PutSessions(data);
    ASSERT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Done);
    EXPECT_EQ(FileLength(media.disks[1] + "/set/" + FloppyPieceName(Base, 2)), 1);
    ASSERT_EQ(Click(FolderBackupCommand::Restore), BackupOutcome::Done);
    EXPECT_TRUE(Read(InLocation(".dat")) == data);
}

TEST_F(FloppyTest, TheDiskWrittenLastStillInTheDriveBringsChangeDisk) {
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        const std::string what = answer == Answer::Yes ? "Yes" : "No";
        ClearLocation();
        FreshDisks("change" + what, 2);
        PutSessions(RandomBytes(1457661, 6));
        user.messages.clear();
        user.react = [&](const std::string& text) -> std::optional<Answer> {
            // Answering OK to the second insert prompt without changing disks leaves disk 1 in,
            // which must bring CHANGE DISK. The reaction then swaps to disk 2 (index 1) and gives
            // the case's answer.
            if (text == "\n\nINSERT DISK NUMBER 2") return Answer::Ok;  // the user leaves disk 1 in
            if (text == "\nCHANGE DISK !\n\nDO YOU WANT TO PROCEED ?") {
                media.inserted = 1;
                return answer;
            }
            return std::nullopt;
        };
        EXPECT_EQ(Click(FolderBackupCommand::Make),
                  answer == Answer::Yes ? BackupOutcome::Done : BackupOutcome::Stopped)
            << what;
        ASSERT_GE(user.messages.size(), 4u);
        EXPECT_EQ(user.messages[2], "\n\nINSERT DISK NUMBER 2") << what;
        EXPECT_EQ(user.messages[3], "\nCHANGE DISK !\n\nDO YOU WANT TO PROCEED ?") << what;
        // An abandoned set keeps the disks written so far.
        EXPECT_EQ(FileLength(DiskFile(1, 1)), FloppyDiskBytes) << what;
        // Disk 2 gets its piece only when the change is answered Yes.
        EXPECT_EQ(PathExists(DiskFile(2, 2)), answer == Answer::Yes) << what;
    }
}

TEST_F(FloppyTest, AnEmptyDriveBringsDriveNotReadyUntilADiskIsIn) {
    FreshDisks("ready", 1);
    PutSessions("one small folder");
    int notReady = 0;
    user.react = [&](const std::string& text) -> std::optional<Answer> {
        // The insert prompt empties the drive and the second DRIVE NOT READY puts the disk back,
        // so the prompt must repeat until the drive is ready.
        if (text == "\n\nINSERT DISK NUMBER 1") {
            media.inserted = -1;
            return Answer::Ok;
        }
        if (text == "\n\nDRIVE NOT READY" && ++notReady == 2) media.inserted = 0;
        return std::nullopt;
    };
    ASSERT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Done);
    EXPECT_EQ(notReady, 2);
    // A one-disk set is the data followed by a count of 1.
    EXPECT_EQ(Read(DiskFile(1, 1)), "one small folder" + LongToStr4(1));

    // Closing the box instead of OK gives up.
    ::unlink(DiskFile(1, 1).c_str());
    notReady = 0;
    user.react = [&](const std::string& text) -> std::optional<Answer> {
        if (text == "\n\nINSERT DISK NUMBER 1") {
            media.inserted = -1;
            return Answer::Ok;
        }
        if (text == "\n\nDRIVE NOT READY") return Answer::None;
        return std::nullopt;
    };
    EXPECT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Stopped);
    EXPECT_TRUE(NamesIn(media.disks[0]).empty());
}

TEST_F(FloppyTest, FreeSpaceDecidesBetweenWritingFormattingAndRefusing) {
    const std::string format = "\nYOU MUST FORMAT FLOPPY DISK !\n\nDO YOU WANT TO PROCEED ?";
    const std::string utility = "\nPLEASE, FORMAT THE FLOPPY DISK WITH YOUR SYSTEM'S DISK UTILITY !";
    // capacity is the fake disk's size. after lists the messages following the proceed question
    // and INSERT DISK NUMBER 1, hence the offset of 2 below.
    const struct {
        const char* name;
        std::int64_t capacity;
        bool fileOnDisk;
        Answer formatAnswer;
        bool formatEmpties;
        std::vector<std::string> after;  // the messages after INSERT DISK NUMBER 1
        BackupOutcome outcome;
    } cases[] = {
        {"too large",
         FloppyDiskBytes + 1,
         false,
         Answer::Yes,
         false,
         {"\n\nABORT: DRIVE NOT VALID"},
         BackupOutcome::Stopped},
        {"formatted",
         FloppyDiskBytes,
         true,
         Answer::Yes,
         true,
         {format, utility, "\n\nBACKUP:     OK !"},
         BackupOutcome::Done},
        {"not formatted", FloppyDiskBytes, true, Answer::No, false, {format}, BackupOutcome::Stopped},
        {"defective",
         FloppyDiskBytes - 512,
         true,
         Answer::Yes,
         true,
         {format, utility, "\n\nSORRY: DEFECTIVE FLOPPY DISK !"},
         BackupOutcome::Stopped},
    };
    for (const auto& c : cases) {
        ClearLocation();
        FreshDisks(c.name, 1);
        // A disk above FloppyDiskBytes is refused as not a floppy. One of exactly that size
        // holding a user file brings the format question, and when the utility prompt shows, the
        // reaction deletes the file only if the case's format empties it. A disk 512 bytes short
        // is defective even when emptied.
        media.capacity[0] = c.capacity;
        const std::string used = media.disks[0] + "/notes.txt";
        if (c.fileOnDisk) Write(used, "a file the user left");
        PutSessions("a folder of some bytes");
        user.messages.clear();
        user.react = [&](const std::string& text) -> std::optional<Answer> {
            if (text == format) return c.formatAnswer;
            if (text == utility && c.formatEmpties) ::unlink(used.c_str());
            return std::nullopt;
        };
        EXPECT_EQ(Click(FolderBackupCommand::Make), c.outcome) << c.name;
        ASSERT_GE(user.messages.size(), 2u) << c.name;
        EXPECT_EQ(std::vector<std::string>(user.messages.begin() + 2, user.messages.end()), c.after)
            << c.name;
        // The piece is written only when the make ends Done.
        EXPECT_EQ(PathExists(DiskFile(1, 1)), c.outcome == BackupOutcome::Done) << c.name;
        // The user's file survives unless the case's format emptied it.
        EXPECT_EQ(PathExists(used), c.fileOnDisk && !c.formatEmpties) << c.name;
    }
}

class FloppyRestoreTest : public FloppyTest {
  protected:
    // A two-disk set of 1457661 bytes seeded with 9 is made once. Its disk files are kept to
    // rebuild or corrupt per case. The sessions are then replaced, so before is the state every
    // stopped or failed restore must leave.
    void SetUp() override {
        FloppyTest::SetUp();
        FreshDisks("set", 2);
        data = RandomBytes(1457661, 9);
        PutSessions(data);
        ASSERT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Done);
        disk1 = Read(DiskFile(1, 1));
        disk2 = Read(DiskFile(2, 2));
        PutSessions("the current data file");
        before = LocationFiles();
        user.messages.clear();
        media.inserted = -1;
    }
    void ExpectNothingChanged(const std::string& what) {
        EXPECT_TRUE(LocationFiles() == before) << what << ": the data file or a session changed";
        // A stopped or failed restore leaves no restoring file behind.
        EXPECT_FALSE(PathExists(RestoringPath(st, Base))) << what;
    }
    std::string data, disk1, disk2;
    std::map<std::string, std::string> before;
};

TEST_F(FloppyRestoreTest, ARestoreAnsweredNoOrFailingChangesNothing) {
    const std::string ioError = "\n\nINPUT/OUTPUT ERROR (DISK FAULT) !";
    // disk1 without its trailing 4-byte count, so other counts can be appended.
    const std::string withCount = disk1.substr(0, disk1.size() - 4);
    // Counts 0, 10000 and -1 lie outside 1 to 9999, 3 bytes cannot hold a count, and the set of
    // one is a byte longer than a piece. disk 1 cut by 10 bytes is no longer the full piece a set
    // of two needs.
    const struct {
        const char* name;
        std::string disk1;
        std::string disk2;
        int noAtDisk;  // the disk whose prompt is answered No (0: none)
        BackupOutcome outcome;
    } cases[] = {
        {"No at disk 1", disk1, disk2, 1, BackupOutcome::Stopped},
        {"No at disk 2", disk1, disk2, 2, BackupOutcome::Stopped},
        {"disk 2 larger than a piece", disk1,
         std::string(static_cast<std::size_t>(FloppyPieceBytes) + 1, 'x'), 0, BackupOutcome::Failed},
        {"count 0", withCount + LongToStr4(0), disk2, 0, BackupOutcome::Failed},
        {"count 10000", withCount + LongToStr4(10000), disk2, 0, BackupOutcome::Failed},
        {"count -1", withCount + LongToStr4(-1), disk2, 0, BackupOutcome::Failed},
        {"disk 1 of 3 bytes", "abc", disk2, 0, BackupOutcome::Failed},
        {"disk 1 of a set of one too long",
         std::string(static_cast<std::size_t>(FloppyPieceBytes) + 1, 'y') + LongToStr4(1), disk2, 0,
         BackupOutcome::Failed},
        {"disk 1 short for a set of two", disk1.substr(10), disk2, 0, BackupOutcome::Failed},
    };
    for (const auto& c : cases) {
        // Every case rewrites both disks, so a corruption from one case never reaches the next.
        Write(DiskFile(1, 1), c.disk1);
        Write(DiskFile(2, 2), c.disk2);
        user.messages.clear();
        media.inserted = -1;
        user.react = [&](const std::string& text) -> std::optional<Answer> {
            // No answers only the insert prompt for the case's disk.
            if (c.noAtDisk && text == "\nINSERT BACKUP DISK NUMBER " + std::to_string(c.noAtDisk) +
                                          "\n\nDO YOU WANT TO PROCEED ?")
                return Answer::No;
            return std::nullopt;
        };
        EXPECT_EQ(Click(FolderBackupCommand::Restore), c.outcome) << c.name;
        ExpectNothingChanged(c.name);
        if (c.outcome == BackupOutcome::Failed) {
            // Failed runs end with the disk-fault message.
            EXPECT_EQ(user.messages.back(), ioError) << c.name;
        }
    }
}

TEST_F(FloppyRestoreTest, ARestoreACrashCutShortIsClearedByTheNext) {
    // Even a restore answered No to every prompt must clear a restoring file left beside the data
    // file.
    Write(RestoringPath(st, Base), "half a restore");
    user.react = [&](const std::string&) -> std::optional<Answer> { return Answer::No; };
    EXPECT_EQ(Click(FolderBackupCommand::Restore), BackupOutcome::Stopped);
    ExpectNothingChanged("answered No");
}

// Killed anywhere, a floppy backup leaves on each disk a whole piece of the set or nothing of ours
// once the next start has run, and the data file as it was; a restore leaves the sessions as
// before or the whole set in place.
class FloppyKillTest : public FloppyRestoreTest {
  protected:
    // Names on all disks together, for checking that only piece names remain.
    std::vector<std::string> DiskNames() const {
        std::vector<std::string> names;
        for (const std::string& disk : media.disks)
            for (const std::string& name : NamesIn(disk)) names.push_back(name);
        return names;
    }
    void ExpectNoRecordsLeft(const std::string& what) {
        for (const std::string& name : NamesIn(PathsOf(st).WinDir))
            EXPECT_FALSE(IsWorkFileRecordName(name) || IsRotationJournalName(name)) << what << ": " << name;
    }
    void ClearDisks() {
        for (const std::string& disk : media.disks)
            for (const std::string& name : NamesIn(disk)) ::unlink((disk + "/" + name).c_str());
    }
    void PrepareBackup() {
        ClearDisks();
        PutSessions(data);
        media.inserted = 0;
        user.messages.clear();
    }
    void ExpectBackupWholeOrAbsent(const std::string& what) {
        ScriptedUi next;
        RepairAfterInterruption(st, next);
        EXPECT_TRUE(Read(InLocation(".dat")) == data) << what;
        // After the repair, every name on any disk must be piece 1 or 2. Any piece present must
        // equal the set made in SetUp byte for byte, since the same data is written again.
        for (const std::string& name : DiskNames())
            EXPECT_TRUE(name == FloppyPieceName(Base, 1) || name == FloppyPieceName(Base, 2))
                << what << ": " << name;
        if (PathExists(DiskFile(1, 1))) {
            EXPECT_TRUE(Read(DiskFile(1, 1)) == disk1) << what;
        }
        if (PathExists(DiskFile(2, 2))) {
            EXPECT_TRUE(Read(DiskFile(2, 2)) == disk2) << what;
        }
        ExpectNoRecordsLeft(what);
    }
    void PrepareRestore() {
        // The set is rewritten from the saved disk files and the sessions reset, with the drive
        // empty.
        ClearDisks();
        Write(DiskFile(1, 1), disk1);
        Write(DiskFile(2, 2), disk2);
        ClearLocation();
        PutSessions("the current data file");
        media.inserted = -1;
        user.messages.clear();
    }
    void ExpectSessionsAsBeforeOrRestored(const std::string& what) {
        ScriptedUi next;
        RepairAfterInterruption(st, next);
        const auto files = LocationFiles();
        const std::map<std::string, std::string> restored = {
            {std::string(Base) + ".dat", data},
            {std::string(Base) + ".old", "the current data file"},
            {std::string(Base) + ".ol1", "older session"},
            {std::string(Base) + ".ol2", "oldest session"}};
        EXPECT_TRUE(files == before || files == restored) << what << ": " << files.size() << " files";
        ExpectNoRecordsLeft(what);
    }
};

TEST_F(FloppyKillTest, ABackupKilledAnywhereLeavesWholePiecesOrNothingOfOurs) {
    PrepareBackup();
    // The make's named steps are recorded once, then each is killed by 1-based position, so
    // repeated names get one run each.
    const std::vector<std::string> steps = KillPointsOf([&] { Click(FolderBackupCommand::Make); });
    ASSERT_FALSE(steps.empty());
    for (std::size_t step = 1; step <= steps.size(); ++step) {
        const std::string what = steps[step - 1] + " #" + std::to_string(step);
        PrepareBackup();
        ASSERT_EQ(RunKilledAtStep(static_cast<int>(step), [&] { Click(FolderBackupCommand::Make); }),
                  ChildEnd::Killed)
            << what;
        ExpectBackupWholeOrAbsent(what);
    }
    PrepareBackup();
    // Random kill moments are seeded with 31 and drawn against one whole make's time.
    KillMoments moments(31, TimeOfRun([&] { Click(FolderBackupCommand::Make); }));
    KillTally tally{"floppy backup"};
    for (int run = 0; run < KillRunCount(15); ++run) {
        PrepareBackup();
        const ChildEnd end = RunKilledAfter(moments.Next(), [&] { Click(FolderBackupCommand::Make); });
        ASSERT_NE(end, ChildEnd::Threw);
        bool unfinished = false;
        // Before the repair, a run is unfinished when any name on a disk is not a piece.
        for (const std::string& name : DiskNames())
            unfinished = unfinished || (name != FloppyPieceName(Base, 1) && name != FloppyPieceName(Base, 2));
        tally.Count(end, unfinished);
        ExpectBackupWholeOrAbsent("run " + std::to_string(run));
    }
}

// The folders a backup into a subfolder makes for the set on the next disk are recorded: killed
// anywhere, that disk holds after the next start its whole piece in them, or none of them.
TEST_F(FloppyKillTest, ABackupKilledAnywhereLeavesNoFolderItMadeWithoutItsPiece) {
    ::mkdir((media.disks[0] + "/set").c_str(), 0700);
    ::mkdir((media.disks[0] + "/set/sub").c_str(), 0700);
    // The set goes two folders deep on disk 1, so the make must create set and set/sub on disk 2.
    picker.folder = media.disks[0] + "/set/sub";
    const std::string piece1 = media.disks[0] + "/set/sub/" + FloppyPieceName(Base, 1);
    const std::string piece2 = media.disks[1] + "/set/sub/" + FloppyPieceName(Base, 2);
    const auto prepare = [&] {
        // Disk 2's whole set tree goes at each reset, so every run must create both folders again.
        std::filesystem::remove_all(media.disks[1] + "/set");
        ::unlink(piece1.c_str());
        ClearDisks();
        PutSessions(data);
        media.inserted = 0;
        user.messages.clear();
    };
    // Every path below disk 2, relative to it.
    const auto below = [&] {
        std::vector<std::string> paths;
        // Paths are relative to disk 2 without the separating slash, and sorted so set, set/sub
        // and the piece compare in that order.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(media.disks[1]))
            paths.push_back(entry.path().string().substr(media.disks[1].size() + 1));
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    const auto check = [&](const std::string& what) {
        ScriptedUi next;
        RepairAfterInterruption(st, next);
        const std::vector<std::string> left = below();
        // Disk 2 holds nothing, or both folders with its whole piece in them.
        const std::vector<std::string> whole = {"set", "set/sub", "set/sub/" + FloppyPieceName(Base, 2)};
        EXPECT_TRUE(left.empty() || left == whole) << what << ": " << left.size() << " entries on disk 2";
        if (PathExists(piece2)) {
            EXPECT_TRUE(Read(piece2) == disk2) << what;
        }
        EXPECT_TRUE(Read(InLocation(".dat")) == data) << what;
        ExpectNoRecordsLeft(what);
    };
    prepare();
    const std::vector<std::string> steps = KillPointsOf([&] { Click(FolderBackupCommand::Make); });
    // Both folders made on disk 2 are recorded steps, so each gets killed.
    ASSERT_EQ(std::count(steps.begin(), steps.end(), "workfolder.made"), 2);
    for (std::size_t step = 1; step <= steps.size(); ++step) {
        const std::string what = steps[step - 1] + " #" + std::to_string(step);
        prepare();
        ASSERT_EQ(RunKilledAtStep(static_cast<int>(step), [&] { Click(FolderBackupCommand::Make); }),
                  ChildEnd::Killed)
            << what;
        check(what);
    }
    prepare();
    KillMoments moments(41, TimeOfRun([&] { Click(FolderBackupCommand::Make); }));
    KillTally tally{"floppy backup into a subfolder"};
    for (int run = 0; run < KillRunCount(15); ++run) {
        prepare();
        const ChildEnd end = RunKilledAfter(moments.Next(), [&] { Click(FolderBackupCommand::Make); });
        ASSERT_NE(end, ChildEnd::Threw);
        const std::vector<std::string> left = below();
        // Counts runs cut with something on disk 2 but no piece yet.
        tally.Count(end, !left.empty() && !PathExists(piece2));
        check("run " + std::to_string(run));
    }
}

TEST_F(FloppyKillTest, ARestoreKilledAnywhereLeavesTheSessionsAsBeforeOrTheWholeSetInPlace) {
    PrepareRestore();
    const std::vector<std::string> steps = KillPointsOf([&] { Click(FolderBackupCommand::Restore); });
    ASSERT_FALSE(steps.empty());
    for (std::size_t step = 1; step <= steps.size(); ++step) {
        const std::string what = steps[step - 1] + " #" + std::to_string(step);
        PrepareRestore();
        ASSERT_EQ(RunKilledAtStep(static_cast<int>(step), [&] { Click(FolderBackupCommand::Restore); }),
                  ChildEnd::Killed)
            << what;
        ExpectSessionsAsBeforeOrRestored(what);
    }
    PrepareRestore();
    // Random kill moments are seeded with 37 and drawn against one whole restore's time.
    KillMoments moments(37, TimeOfRun([&] { Click(FolderBackupCommand::Restore); }));
    KillTally tally{"floppy restore"};
    for (int run = 0; run < KillRunCount(15); ++run) {
        PrepareRestore();
        const ChildEnd end = RunKilledAfter(moments.Next(), [&] { Click(FolderBackupCommand::Restore); });
        ASSERT_NE(end, ChildEnd::Threw);
        // Counts runs cut with the location changed or the data file missing before the repair.
        tally.Count(end, LocationFiles() != before || !PathExists(InLocation(".dat")));
        ExpectSessionsAsBeforeOrRestored("run " + std::to_string(run));
    }
}

}  // namespace
}  // namespace dorvane::testing
