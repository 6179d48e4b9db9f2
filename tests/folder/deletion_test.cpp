/*
 * Tests the Delete all and Delete folder commands through the command fixture's clicks and
 * scripted answers. DeletionTest builds a closed folder "Docs" of password "Alpha one" with extra
 * files beside its data file and can reopen it, and Reset empties the drive and WinDir so each row
 * starts from nothing. The tests check which questions are asked and what each answer keeps:
 * encrypted files, log, folder on disk and the open base. They also cover a base with no data
 * file, which asks for a name, a data file too short to use, and coded names that must remove
 * nothing. The last test calls PlainFolderPlaceOf and IsMountPoint directly.
 */
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "CommandFixture.h"
#include "core/Logs.h"
#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/FolderCommandSteps.h"
#include "folder/FolderDeletion.h"
#include "folder/store/CodedName.h"
#include "folder/store/FolderClose.h"
#include "platform/Drives.h"

namespace dorvane::testing {
namespace {

class DeletionTest : public CommandTest {
  protected:
    // A closed folder "Docs" of password Alpha one, with sessions, a log, a kept faulty file and a
    // parked session; open again on disk when open is set.
    void MakeClosedFolder(bool open) {
        MakeOpenFolder("Alpha one");
        Click(FolderFileCommand::CloseFolder);
        ASSERT_FALSE(PathExists(drive + "Docs"));
        // Each extra file holds its own extension as content; all share the base of "Alpha one",
        // so FilesOfAlpha lists them together with the data file.
        for (const char* ext : {".old", ".ol1", ".ol9", ".bad", ".rot"}) Write(FileOf("Alpha one", ext), ext);
        if (open) {
            // The pushed password answers the Open command's password dialog.
            fui.passwords.push_back("Alpha one");
            Click(FolderFileCommand::OpenFolder);
            ASSERT_TRUE(PathExists(drive + "Docs/a.txt"));
        }
        // Clears what the setup showed, so the test's expectations see only the command under
        // test.
        ClearShown();
    }
    // Lists the files in PrivateFolderLocation that start with the base of "Alpha one", leaving
    // out the log. Tests take this list before and after a command and compare the two.
    std::vector<std::string> FilesOfAlpha() const {
        std::vector<std::string> names;
        // The encrypted files; the log is WinDir's and says what was tried.
        for (const std::string& name : FilesIn(SettingsOf(st).PrivateFolderLocation))
            if (name.starts_with(BaseOf("Alpha one")) && !name.ends_with(".log")) names.push_back(name);
        return names;
    }
    // Recreates the drive empty with mode 0700 and removes every plain file directly in WinDir.
    // Clearing OpenFolderFileBase means no folder counts as open when a row begins.
    void Reset() {
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const auto& entry : std::filesystem::directory_iterator(PathsOf(st).WinDir))
            if (entry.is_regular_file()) std::filesystem::remove(entry.path());
        ProcessOf(st).OpenFolderFileBase.clear();
        ClearShown();
    }
};

// Closed and open folder, each with Yes and No: one password dialog and one EraseAllQuestion each
// time, with the window disabled and enabled once. Yes removes every encrypted file, the log and
// the folder; No keeps them all.
TEST_F(DeletionTest, DeleteAllAsksBeforeRemovingAnythingAndNoKeepsEverything) {
    for (const bool open : {false, true}) {
        for (const Answer answer : {Answer::Yes, Answer::No}) {
            SCOPED_TRACE(std::string(open ? "open" : "closed") + (answer == Answer::Yes ? ", Yes" : ", No"));
            Reset();
            MakeClosedFolder(open);
            const auto files = FilesOfAlpha();
            const Tree tree = TreeOf("Docs");
            const std::string log = Read(LogOf("Alpha one"));
            fui.passwords = {"Alpha one"};
            ui.messageAnswers.push_back(answer);
            Click(FolderFileCommand::DeleteAll);
            EXPECT_EQ(fui.passwordDialogs, std::vector<std::string>{"Delete all|Password|1"});
            EXPECT_EQ(ui.messages, std::vector<std::string>{EraseAllQuestion});
            EXPECT_EQ(fui.disables, 1);
            EXPECT_EQ(fui.enables, 1);
            if (answer == Answer::Yes) {
                EXPECT_TRUE(FilesOfAlpha().empty());
                EXPECT_FALSE(PathExists(LogOf("Alpha one")));
                EXPECT_FALSE(PathExists(drive + "Docs"));
                // The wiping caption is shown during the erase, then the status text is cleared.
                EXPECT_EQ(fui.statusTexts, (std::vector<std::string>{WipingFilesCaption, ""}));
                EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, "");
            } else {
                EXPECT_EQ(FilesOfAlpha(), files);
                EXPECT_EQ(Read(LogOf("Alpha one")), log);
                EXPECT_EQ(TreeOf("Docs"), tree);
                // With No, the open base is kept only when the folder was open before the command.
                EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, open ? BaseOf("Alpha one") : "");
            }
            // The key's folder base is empty afterwards whatever the answer.
            EXPECT_EQ(KeysOf(st).FolderFileBase, "");
            EXPECT_EQ(ui.busyDepth, 0);
        }
    }
}

// With the data file removed, Delete all asks for a folder name. The first answer decides the
// folder and the second decides the old sessions and the log. The "both Yes" row types "docs" and
// still expects Docs gone, so the test expects the typed name to be matched regardless of case.
TEST_F(DeletionTest, DeleteAllWithoutADataFileAsksForTheFolderAndForTheOldSessions) {
    const struct {
        const char* what;
        std::string typed;
        std::deque<Answer> answers;
        bool folderGone;
        bool sessionsGone;
        std::vector<std::string> messages;
        bool attemptLogged;
    } cases[] = {
        {"both Yes",
         "docs",
         {Answer::Yes, Answer::Yes},
         true,
         true,
         {EncryptedFilesNotFoundQuestion, EraseAllQuestion},
         false},
        {"folder Yes, sessions No",
         "Docs",
         {Answer::Yes, Answer::No},
         true,
         false,
         {EncryptedFilesNotFoundQuestion, EraseAllQuestion},
         false},
        {"folder No, sessions Yes",
         "Docs",
         {Answer::No, Answer::Yes},
         false,
         true,
         {EncryptedFilesNotFoundQuestion, EraseAllQuestion},
         false},
        {"name entry cancelled", "", {}, false, false, {}, true},
        {"no such folder",
         "Papers",
         {},
         false,
         false,
         {"\n\n<Papers> FOLDER DOESN'T EXIST ON " + drive + " DISK DRIVE !"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        MakeOpenFolder("Alpha one");
        // Removing the data file and clearing the open base leaves a base without a data file,
        // which is the case under test.
        std::filesystem::remove(FileOf("Alpha one", ".dat"));
        ProcessOf(st).OpenFolderFileBase.clear();
        // An old session file, whose survival shows whether the sessions were erased.
        Write(FileOf("Alpha one", ".ol2"), "session");
        const Tree tree = TreeOf("Docs");
        const std::string log = Read(LogOf("Alpha one"));
        ClearShown();
        fui.passwords = {"Alpha one"};
        ui.enterAnswers.push_back(c.typed);
        ui.messageAnswers = c.answers;
        Click(FolderFileCommand::DeleteAll);
        EXPECT_EQ(ui.enterPrompts, std::vector<std::string>{DeleteNameLabel});
        EXPECT_EQ(ui.messages, c.messages);
        EXPECT_EQ(PathExists(drive + "Docs"), !c.folderGone);
        if (!c.folderGone) {
            EXPECT_EQ(TreeOf("Docs"), tree);
        }
        EXPECT_EQ(PathExists(FileOf("Alpha one", ".ol2")), !c.sessionsGone);
        if (c.sessionsGone) {
            EXPECT_FALSE(PathExists(LogOf("Alpha one")));
        } else {
            // When the sessions stay, the log is unchanged, except for one DeletingFolder attempt
            // line in the cancelled-entry and missing-folder rows.
            EXPECT_EQ(Read(LogOf("Alpha one")),
                      log + (c.attemptLogged ? LogLine(AttemptText(Attempt::DeletingFolder)) + "\r\n" : ""));
        }
        EXPECT_EQ(fui.enables, 1);
    }
}

// Delete folder on the open folder needs no password and asks DeleteOpenFolderQuestion. The
// encrypted files stay either way. Yes removes the folder, clears the open base and logs the
// deletion; No leaves everything and never disables the window.
TEST_F(DeletionTest, DeleteFolderOfTheOpenFolderAsksFirstAndKeepsTheEncryptedFiles) {
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        Reset();
        MakeClosedFolder(true);
        const auto files = FilesOfAlpha();
        const Tree tree = TreeOf("Docs");
        const std::string log = Read(LogOf("Alpha one"));
        ClearKeyMaterial(KeysOf(st));  // no password is needed for the open folder
        ui.messageAnswers.push_back(answer);
        Click(FolderFileCommand::DeleteFolder);
        EXPECT_TRUE(fui.passwordDialogs.empty());
        EXPECT_EQ(ui.messages, std::vector<std::string>{DeleteOpenFolderQuestion});
        EXPECT_EQ(FilesOfAlpha(), files);
        if (answer == Answer::Yes) {
            EXPECT_FALSE(PathExists(drive + "Docs"));
            EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, "");
            // After the deletion the window caption goes back to "Private Folder".
            EXPECT_EQ(fui.captions, std::vector<std::string>{"Private Folder"});
            EXPECT_EQ(Read(LogOf("Alpha one")), log + LogLine("DELETING FOLDER") + "\r\n");
        } else {
            EXPECT_EQ(TreeOf("Docs"), tree);
            EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, BaseOf("Alpha one"));
            EXPECT_EQ(Read(LogOf("Alpha one")), log);
            EXPECT_EQ(fui.disables, 0);
        }
    }
}

// A closed folder whose name is not on the drive: the password is asked, the missing-folder
// message is shown, and only one log line is added.
TEST_F(DeletionTest, DeleteFolderWithAPasswordWhoseFolderIsNotOnTheDrive) {
    MakeClosedFolder(false);
    const auto files = FilesOfAlpha();
    const std::string log = Read(LogOf("Alpha one"));
    fui.passwords = {"Alpha one"};
    Click(FolderFileCommand::DeleteFolder);
    EXPECT_EQ(fui.passwordDialogs, std::vector<std::string>{"Delete folder|Password|2"});
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"\n\n<Docs> FOLDER DOESN'T EXIST ON " + drive + " DISK DRIVE !"});
    EXPECT_EQ(FilesOfAlpha(), files);
    EXPECT_EQ(Read(LogOf("Alpha one")), log + LogLine("DELETING FOLDER") + "\r\n");
}

// A data file of two bytes is removed and the program ends through ProcessEnded after an info box,
// for both commands.
TEST_F(DeletionTest, ADataFileUnderThreeBytesIsDeletedAndTheProgramEnds) {
    for (FolderFileCommand item : {FolderFileCommand::DeleteAll, FolderFileCommand::DeleteFolder}) {
        SCOPED_TRACE(static_cast<int>(item));
        Reset();
        Write(FileOf("Alpha one", ".dat"), "ab");
        // An unrelated folder on the drive that must survive, showing the short data file leads to
        // no removal there.
        Make("Ab");
        fui.passwords = {"Alpha one"};
        EXPECT_THROW(Click(item), ProcessEnded);
        EXPECT_FALSE(PathExists(FileOf("Alpha one", ".dat")));
        EXPECT_EQ(ui.infoBoxes,
                  std::vector<std::string>{"Dorvane|Now Dorvane will terminate. Run it again !"});
        EXPECT_TRUE(IsDirectory(drive + "Ab"));
    }
}

// A name that leads anywhere but a plain folder directly under the drive root removes nothing,
// whatever the user answers.
TEST_F(DeletionTest, UnsafeFolderNamesRemoveNothing) {
    // Each row writes a data file holding only a coded name that points at something other than a
    // plain folder directly under the drive root. Both commands must show just the row's message
    // and leave the drive and the encrypted files as they were.
    const std::string mountPoint = drive + "Mnt";
    struct Row {
        const char* what;
        std::string coded;  // the data file's coded name
        std::function<void()> arrange;
        std::string message;
    };
    std::vector<Row> rows = {
        {"the folder above", CodeDirName(".."), [] {}, CorruptFolderFileMessage},
        {"two components", CodeDirName("a/b"),
         [&] {
             Make("a");
             Make("a/b");
             Put("a/b/keep.txt", "k");
         },
         CorruptFolderFileMessage},
        {"a backslash", CodeDirName("a\\b"), [] {}, CorruptFolderFileMessage},
        {"a symlink to a folder", CodeDirName("Docs"),
         [&] {
             Make("Real");
             Put("Real/keep.txt", "k");
             ::symlink((drive + "Real").c_str(), (drive + "Docs").c_str());
         },
         NotPlainFolderMessage("Docs")},
        {"the folder holding the encrypted files", CodeDirName("Vault"),
         [&] {
             Make("Vault");
             SettingsOf(st).PrivateFolderLocation = drive + "Vault";
         },
         CloseSystemFolderMessage},
    };
    ::mkdir(mountPoint.c_str(), 0700);
    // The mount-point row is added only where mounting a tmpfs succeeds, which usually needs
    // privileges. The mount is undone at once, and the row's arrange mounts again.
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") == 0) {
        rows.push_back({"a mount point", CodeDirName("Mnt"),
                        [&] {
                            Make("Mnt");
                            if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) FAIL();
                            Put("Mnt/keep.txt", "k");
                        },
                        NotPlainFolderMessage("Mnt")});
        ::umount(mountPoint.c_str());
    }
    const std::string location = SettingsOf(st).PrivateFolderLocation;
    for (const Row& row : rows) {
        for (const FolderFileCommand item : {FolderFileCommand::DeleteAll, FolderFileCommand::DeleteFolder}) {
            SCOPED_TRACE(std::string(row.what) +
                         (item == FolderFileCommand::DeleteAll ? ", delete all" : ", delete folder"));
            ::umount(mountPoint.c_str());
            // Restores the location, which the Vault row points at the drive.
            SettingsOf(st).PrivateFolderLocation = location;
            Reset();
            row.arrange();
            Write(FileOf("Alpha one", ".dat"), row.coded);
            Write(FileOf("Alpha one", ".old"), "session");
            const auto files = FilesOfAlpha();
            // A snapshot of every path under the drive; an identical list afterwards shows nothing
            // was removed or added.
            std::vector<std::string> everything;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(drive))
                everything.push_back(entry.path().string());
            fui.passwords = {"Alpha one"};
            // Three Yes answers agree to any question the command might ask, so only the refusal
            // itself keeps the drive intact.
            ui.messageAnswers = {Answer::Yes, Answer::Yes, Answer::Yes};
            Click(item);
            EXPECT_EQ(ui.messages, std::vector<std::string>{row.message});
            EXPECT_EQ(FilesOfAlpha(), files);
            std::vector<std::string> after;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(drive))
                after.push_back(entry.path().string());
            EXPECT_EQ(after, everything);
            EXPECT_EQ(fui.enables, 1);
        }
    }
    ::umount(mountPoint.c_str());
}

// PlainFolderPlaceOf gives Removable only for a real directory directly under the drive and Absent
// for a missing name. A symlink to a directory, a file, ".." and "Plain/.." are NotPlain, and so
// is a mount point such as /proc.
TEST_F(DeletionTest, ThePlaceOfANameIsTestedWithoutFollowingLinksOrCrossingMounts) {
    Make("Plain");
    Put("File", "x");
    ::symlink((drive + "Plain").c_str(), (drive + "Link").c_str());
    const struct {
        std::string drive;
        std::string name;
        PlainFolderPlace place;
    } cases[] = {
        {drive, "Plain", PlainFolderPlace::Removable}, {drive, "Missing", PlainFolderPlace::Absent},
        {drive, "Link", PlainFolderPlace::NotPlain},   {drive, "File", PlainFolderPlace::NotPlain},
        {drive, "..", PlainFolderPlace::NotPlain},     {drive, "Plain/..", PlainFolderPlace::NotPlain},
        {"/", "proc", PlainFolderPlace::NotPlain},  // a mount point of every Linux system
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drive + c.name);
        // The drive setting changes per case, and each name is looked up under it.
        SettingsOf(st).PrivateFolderDrive = c.drive;
        EXPECT_EQ(PlainFolderPlaceOf(st, c.name), c.place);
    }
    // /proc is a mount point, while an ordinary directory on the test drive is not.
    EXPECT_TRUE(IsMountPoint("/proc"));
    EXPECT_FALSE(IsMountPoint(drive + "Plain"));
}

}  // namespace
}  // namespace dorvane::testing
