/*
 * Walks the disk road of folder backup end to end through Click. It covers a backup written whole
 * to the target, a restore that shifts the sessions, drive types taken or refused, missing or
 * empty inputs, the window and password calls around the work, and the folder log lines. Each test
 * starts on a fixed non-floppy drive with three sessions, the current one being 70001 random bytes
 * seeded with 11.
 */
#include "BackupFixture.h"

#include "core/LongWork.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"

namespace dorvane::testing {
namespace {

class DiskBackupTest : public BackupTest {
  protected:
    void SetUp() override {
        BackupTest::SetUp();
        media.type = DriveFixed;
        media.floppy = false;
        data = RandomBytes(70001, 11);
        PutSessions(data);
    }
    std::string data;
};

TEST_F(DiskBackupTest, RoundTripRestoresTheDataFileByteForByteAndKeepsTheReplacedOneAsAnOldSession) {
    // A made backup holds the data file's bytes unchanged and is the target's only file. The user
    // sees one wait strip and one OK.
    ASSERT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Done);
    EXPECT_EQ(Read(target + "/(abcdefgh).H.bak"), data);
    EXPECT_EQ(NamesIn(target), std::vector<std::string>{"(abcdefgh).H.bak"});
    EXPECT_EQ(fui.caption, "Make Private Folder Backup");
    EXPECT_EQ(picker.titles.back(), "Please select folder to save backup data.");
    EXPECT_EQ(user.messages, std::vector<std::string>{"\n\nBACKUP:     OK !"});
    EXPECT_EQ(user.waitTexts, std::vector<std::string>{"Making backup. Wait....."});

    // Changing the data file after the backup lets the restore show both that the backup came back
    // and that the replaced file became .old.
    Write(InLocation(".dat"), "changed since the backup");
    user.messages.clear();
    // No keeps the backup for the second restore below. With react cleared, the backup ends up
    // deleted, so the unanswered question counts as Yes.
    user.react = [](const std::string& text) -> std::optional<Answer> {
        if (text.find("DELETE BACKUP FILE") != std::string::npos) return Answer::No;
        return std::nullopt;
    };
    ASSERT_EQ(Click(FolderBackupCommand::Restore), BackupOutcome::Done);
    EXPECT_EQ(fui.caption, "Restore Private Folder Backup");
    EXPECT_EQ(picker.titles.back(), "Please select folder containing backup data to restore.");
    EXPECT_EQ(user.messages,
              std::vector<std::string>{"\nRESTORE:     OK !\n\nDO YOU WANT TO DELETE BACKUP FILE ?"});
    EXPECT_EQ(Read(InLocation(".dat")), data);
    EXPECT_EQ(Read(InLocation(".old")), "changed since the backup");
    EXPECT_EQ(Read(InLocation(".ol1")), "older session");
    EXPECT_EQ(Read(InLocation(".ol2")), "oldest session");
    EXPECT_EQ(NamesIn(location).size(), 4u) << "no work file is left beside the data file";
    EXPECT_EQ(Read(target + "/(abcdefgh).H.bak"), data) << "kept on No";

    user.react = nullptr;
    ASSERT_EQ(Click(FolderBackupCommand::Restore), BackupOutcome::Done);
    EXPECT_TRUE(NamesIn(target).empty()) << "deleted on Yes";
}

TEST_F(DiskBackupTest, ARestoreBringsBackAFolderWhoseDataFileIsGone) {
    ASSERT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Done);
    // With every session gone, the restore writes only the data file and nothing is rotated into
    // .old.
    for (const std::string& name : NamesIn(location)) ::unlink((location + "/" + name).c_str());
    ASSERT_EQ(Click(FolderBackupCommand::Restore), BackupOutcome::Done);
    EXPECT_EQ(NamesIn(location), std::vector<std::string>{"(abcdefgh).dat"});
    EXPECT_TRUE(Read(InLocation(".dat")) == data);
}

TEST_F(DiskBackupTest, ANewBackupReplacesThePreviousOneWhole) {
    Write(target + "/(abcdefgh).H.bak", "the previous backup");
    ASSERT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Done);
    EXPECT_EQ(Read(target + "/(abcdefgh).H.bak"), data);
    EXPECT_EQ(NamesIn(target), std::vector<std::string>{"(abcdefgh).H.bak"});
}

TEST_F(DiskBackupTest, RemovableMediaAboveFloppySizeAndNetworkDrivesTakeTheDiskRoad) {
    // Each drive type gets a fresh target, so the check reads this type's backup and not the last
    // one's.
    for (const auto& [type, floppy] : {std::pair{DriveRemovable, false}, std::pair{DriveRemote, false}}) {
        media.type = type;
        media.floppy = floppy;
        ::unlink((target + "/(abcdefgh).H.bak").c_str());
        ASSERT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Done) << type;
        EXPECT_EQ(Read(target + "/(abcdefgh).H.bak"), data) << type;
    }
}

TEST_F(DiskBackupTest, ARestoreFromAFloppyHoldingADiskBackupTakesTheDiskRoad) {
    MakeDisks(1);
    // A disk-named backup on a floppy-sized removable disk is restored on the disk road, not read
    // as a set of pieces.
    Write(media.disks[0] + "/(abcdefgh).H.bak", "from the floppy");
    media.type = DriveRemovable;
    media.floppy = true;
    ASSERT_EQ(Click(FolderBackupCommand::Restore), BackupOutcome::Done);
    EXPECT_EQ(Read(InLocation(".dat")), "from the floppy");
    EXPECT_EQ(Read(InLocation(".old")), data);
}

TEST_F(DiskBackupTest, OtherDrivesAreRefusedAndNothingIsWritten) {
    // CD, RAM disk and unknown drives stop both commands with the same message before any file is
    // touched, so the location keeps its three sessions.
    for (const DriveType type : {DriveCdRom, DriveRamDisk, DriveUnknown}) {
        media.type = type;
        for (const FolderBackupCommand command : {FolderBackupCommand::Make, FolderBackupCommand::Restore}) {
            const bool make = command == FolderBackupCommand::Make;
            user.messages.clear();
            EXPECT_EQ(Click(command), BackupOutcome::Stopped) << type << (make ? " make" : " restore");
            EXPECT_EQ(user.messages, std::vector<std::string>{"\n\nABORT: DRIVE NOT VALID"})
                << type << (make ? " make" : " restore");
        }
    }
    EXPECT_TRUE(NamesIn(target).empty());
    EXPECT_EQ(Read(InLocation(".dat")), data);
    EXPECT_EQ(NamesIn(location).size(), 3u);
}

TEST_F(DiskBackupTest, MissingInputsAreToldAndChangeNothing) {
    // No backup to restore.
    ASSERT_EQ(Click(FolderBackupCommand::Restore), BackupOutcome::Stopped);
    EXPECT_EQ(user.messages, std::vector<std::string>{"\n\nINPUT FILE NOT FOUND !"});
    // No data file for the password.
    ::unlink(InLocation(".dat").c_str());
    user.messages.clear();
    ASSERT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Stopped);
    EXPECT_EQ(user.messages, std::vector<std::string>{"\n\nERROR:  FOLDER DOESN'T EXIST !"});
    EXPECT_EQ(user.beeps, 1);
    // The one title is the restore's pick above. The make stopped before asking for a folder.
    EXPECT_TRUE(picker.titles.size() == 1) << "the folder is asked for only when there is a data file";
    EXPECT_TRUE(NamesIn(target).empty());
    // An empty backup never takes the data file's place.
    Write(InLocation(".dat"), data);
    // A zero-length backup ends as Failed with a disk fault rather than Stopped, and the location
    // keeps its three files.
    Write(target + "/(abcdefgh).H.bak", "");
    user.messages.clear();
    ASSERT_EQ(Click(FolderBackupCommand::Restore), BackupOutcome::Failed);
    EXPECT_EQ(user.messages, std::vector<std::string>{"\n\nINPUT/OUTPUT ERROR (DISK FAULT) !"});
    EXPECT_EQ(Read(InLocation(".dat")), data);
    EXPECT_EQ(NamesIn(location).size(), 3u);
}

TEST_F(DiskBackupTest, AnEmptyDataFileIsDeletedWithABeepAndNoBackupIsMade) {
    // An empty data file is removed with one beep instead of being backed up.
    Write(InLocation(".dat"), "");
    EXPECT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Stopped);
    EXPECT_FALSE(PathExists(InLocation(".dat")));
    EXPECT_EQ(user.beeps, 1);
    EXPECT_TRUE(NamesIn(target).empty());
}

TEST_F(DiskBackupTest, TheWindowAndThePasswordDialog) {
    // An open folder comes first.
    ProcessOf(st).OpenFolderFileBase = "(zzzzzzzz)";
    // With another folder open, the only UI call is the message; the password is never asked.
    EXPECT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Stopped);
    EXPECT_EQ(user.messages,
              std::vector<std::string>{"\n\nYOU MUST CLOSE OR DELETE THE OPEN FOLDER BEFORE !"});
    EXPECT_EQ(fui.calls, (std::vector<std::string>{"message"}));
    ProcessOf(st).OpenFolderFileBase.clear();

    // A cancelled password ends it.
    fui.calls.clear();
    fui.accept = false;
    EXPECT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Stopped);
    EXPECT_EQ(fui.calls, (std::vector<std::string>{"password"}));
    // A cancelled password ends the make before the folder browser is shown.
    EXPECT_TRUE(picker.titles.empty());

    // The work runs with the window disabled and long work marked.
    fui.calls.clear();
    fui.accept = true;
    int longWork = 0;
    // The pick happens while the work runs, so LongWorkDepth read there must be 1. Afterwards long
    // work is off, the wait strip hidden and the busy depth back to 0.
    picker.onPick = [&] { longWork = ProcessOf(st).LongWorkDepth; };
    EXPECT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Done);
    // disable and enable bracket the work that follows an accepted password.
    EXPECT_EQ(fui.calls, (std::vector<std::string>{"password", "disable", "enable"}));
    EXPECT_EQ(DialogOf(st).PasswordPrompt, "Password");
    EXPECT_EQ(DialogOf(st).MemoPickAllowed, true);
    EXPECT_EQ(longWork, 1);
    EXPECT_FALSE(LongWorkRunning(st));
    EXPECT_FALSE(user.waitShown);
    EXPECT_EQ(user.busyDepth, 0);
}

TEST_F(DiskBackupTest, TheFolderLogTellsBackupsRestoresAndFailedAttempts) {
    SettingsOf(st).LogFileOn = true;
    const std::string log = InWinDir(std::string(Base) + ".log");
    // The log starts empty, so its lines are exactly this test's four commands.
    Write(log, "");
    ASSERT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Done);
    ASSERT_EQ(Click(FolderBackupCommand::Restore), BackupOutcome::Done);
    ::unlink(InLocation(".dat").c_str());
    ::unlink(InLocation(".old").c_str());
    ::unlink((target + "/(abcdefgh).H.bak").c_str());
    // A make with no data file and a restore with no backup are logged as attempts.
    ASSERT_EQ(Click(FolderBackupCommand::Make), BackupOutcome::Stopped);     // no data file
    ASSERT_EQ(Click(FolderBackupCommand::Restore), BackupOutcome::Stopped);  // no backup
    const std::string text = Read(log);
    std::vector<std::string> messages;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        // Every line, the last included, must end in CRLF.
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(at, end - at);
        // Each line keeps its first 33 characters without trailing spaces. find_last_not_of(' ',
        // 32) finds the last non-space at index 32 or before, so "MAKING BACKUP" padded with
        // spaces comes out as "MAKING BACKUP". A line blank there yields an empty string.
        messages.push_back(line.substr(0, line.find_last_not_of(' ', 32) + 1));
        at = end + 2;
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"MAKING BACKUP", "RESTORING BACKUP",
                                                  "ATTEMPT MAKING BACKUP", "ATTEMPT RESTORING BACKUP"}));
}

}  // namespace
}  // namespace dorvane::testing
