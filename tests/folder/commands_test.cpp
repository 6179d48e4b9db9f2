/*
 * Exercises the private-folder window's commands end to end through the CommandTest fixture. Each
 * test sets state through accessors on the shared st (SettingsOf, ProcessOf, KeysOf, MemoryOf,
 * LookOf). It pushes answers for the dialogs a click will raise into fui and ui, clicks a
 * FolderFileCommand, and then checks what the fakes recorded (messages, beeps, password dialogs,
 * captions, unloads) and the files on the drive and in the private folder location. MakeOpenFolder
 * gives a folder "Docs" on the drive under a password's base; Close moves its tree into that
 * base's data file and Open brings it back. Table and loop tests reset the drive and location
 * files between cases because st and the files carry over within one test. The last block injects
 * failing file steps and kills into a password change and checks what the next start and close
 * find.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

#include "CommandFixture.h"
#include "core/Files.h"
#include "core/Logs.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/Look.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/NewFolder.h"
#include "folder/store/CodedName.h"
#include "folder/store/FolderClose.h"
#include "folder/store/FolderOpen.h"
#include "folder/store/OpenedFolder.h"
#include "passwords/MemoryRules.h"
#include "shell/Startup.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

// With the location pointing at a missing path, every command but Back shows only
// LocationMissingMessage and opens no password dialog, while Back still unloads the window once.
TEST_F(CommandTest, AMissingLocationStopsEveryItemButBack) {
    SettingsOf(st).PrivateFolderLocation = home.Path("gone");
    for (FolderFileCommand item :
         {FolderFileCommand::NewFolder, FolderFileCommand::ChangePassword, FolderFileCommand::DeleteAll,
          FolderFileCommand::DeleteFolder, FolderFileCommand::FileList, FolderFileCommand::OpenFolder,
          FolderFileCommand::CloseFolder}) {
        // Tags each failure with the command's integer value, so a failing loop pass names its
        // command.
        SCOPED_TRACE(static_cast<int>(item));
        // Cleared before each click so the exact-match check on ui.messages sees only this
        // command's output.
        ClearShown();
        Click(item);
        EXPECT_EQ(ui.messages, std::vector<std::string>{LocationMissingMessage});
        EXPECT_TRUE(fui.passwordDialogs.empty());
    }
    ClearShown();
    Click(FolderFileCommand::Back);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(fui.unloads, 1);

    // A location reached through a symlink is there; a file in its place is not.
    ::symlink(PathsOf(st).WinDir.c_str(), home.Path("linked").c_str());
    SettingsOf(st).PrivateFolderLocation = home.Path("linked");
    EXPECT_TRUE(LocationSurelyExists(SettingsOf(st).PrivateFolderLocation));
    Write(home.Path("plain-file"), "x");
    EXPECT_FALSE(LocationSurelyExists(home.Path("plain-file")));
    ClearShown();
    // OpenFolder gets as far as its password dialog, which shows that the linked location passed
    // the check the missing path failed.
    Click(FolderFileCommand::OpenFolder);
    EXPECT_EQ(fui.passwordDialogs, std::vector<std::string>{"Open folder|Password|2"});
}

// With a folder open, New folder, File list and Open folder are each refused with one beep and
// CloseOpenFolderFirstMessage, and no password is asked.
TEST_F(CommandTest, ItemsThatNeedNoOpenFolderAreRefusedWhileOneIsOpen) {
    MakeOpenFolder("Alpha one");
    for (FolderFileCommand item :
         {FolderFileCommand::NewFolder, FolderFileCommand::FileList, FolderFileCommand::OpenFolder}) {
        SCOPED_TRACE(static_cast<int>(item));
        ClearShown();
        // Taken before each click so the check counts exactly one beep per refusal.
        const int beeps = ui.beeps;
        // Set before each click so the check after it shows that the refusal clears the flag.
        ProcessOf(st).OpenedFromManager = true;
        Click(item);
        EXPECT_EQ(ui.beeps, beeps + 1);
        EXPECT_EQ(ui.messages, std::vector<std::string>{CloseOpenFolderFirstMessage});
        EXPECT_TRUE(fui.passwordDialogs.empty());
        EXPECT_FALSE(ProcessOf(st).OpenedFromManager);
    }
    // The refusals leave the open folder recorded as it was.
    EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, BaseOf("Alpha one"));
}

// Close with the folder's keys still in memory asks no password and stores the tree in the data
// file; Open with the same password restores an identical tree.
TEST_F(CommandTest, CloseThenOpenGivesTheSameTreeBack) {
    MakeOpenFolder("Alpha one");
    const Tree before = TreeOf("Docs");
    Click(FolderFileCommand::CloseFolder);
    EXPECT_TRUE(fui.passwordDialogs.empty()) << "the keys of the folder's own password are still there";
    EXPECT_FALSE(PathExists(drive + "Docs"));
    // StoredUnder reads the data file with the password, so equality with the snapshot shows that
    // the close stored the whole tree.
    EXPECT_EQ(StoredUnder("Alpha one", FileOf("Alpha one", ".dat")), before);
    EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, "");
    EXPECT_EQ(fui.captions, std::vector<std::string>{"Private Folder"});
    EXPECT_EQ(fui.unloads, 0) << "no automatic shutdown, no tray mode: the window stays";

    ClearShown();
    // Queued to answer the Open folder dialog the next click raises.
    fui.passwords.push_back("Alpha one");
    Click(FolderFileCommand::OpenFolder);
    EXPECT_EQ(fui.passwordDialogs, std::vector<std::string>{"Open folder|Password|2"});
    EXPECT_EQ(TreeOf("Docs"), before);
    EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, BaseOf("Alpha one"));
    // Once the folder is open again, the key set no longer names a folder file base.
    EXPECT_EQ(KeysOf(st).FolderFileBase, "");
}

// The folder's name is the file system's UTF-8, in the data file as on disk: a letter beyond ASCII
// survives New, Close and Open.
TEST_F(CommandTest, AFolderNameBeyondAsciiComesBackAsItWasMade) {
    // The é is two UTF-8 bytes, so the name goes beyond ASCII.
    const std::string name = "Notes \xC3\xA9";
    // The typed "nOTES é" must produce the folder "Notes é": the ASCII letters change case and the
    // two-byte letter passes through unchanged.
    ui.enterAnswers.push_back("nOTES \xC3\xA9");
    fui.passwords.push_back("Alpha one");
    Click(FolderFileCommand::NewFolder);
    ASSERT_TRUE(IsDirectory(drive + name));
    // A newly made folder's data file holds only the coded directory name, with the non-ASCII
    // bytes included.
    EXPECT_EQ(Read(FileOf("Alpha one", ".dat")), CodeDirName(name));
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"\n<" + name + "> FOLDER HAS BEEN CREATED ON " + drive +
                                       " DISK DRIVE !\n\nUSE YOUR FAVORITE PROGRAMS TO MANAGE IT."});
    // A file whose own name is beyond ASCII must also survive the round trip.
    Put(name + "/caf\xC3\xA9.txt", "beans");
    const Tree before = TreeOf(name);
    ClearShown();
    Click(FolderFileCommand::CloseFolder);
    EXPECT_FALSE(PathExists(drive + name));
    fui.passwords.push_back("Alpha one");
    Click(FolderFileCommand::OpenFolder);
    EXPECT_TRUE(IsDirectory(drive + name));
    EXPECT_EQ(TreeOf(name), before);
}

// File list on a closed folder lists its entries without extracting anything: the data file is
// byte-identical afterwards, no Docs appears, and the flags and keys are cleared.
TEST_F(CommandTest, FileListShowsWhatTheDataFileHoldsAndLeavesItClosed) {
    MakeOpenFolder("Alpha one");
    Click(FolderFileCommand::CloseFolder);
    const std::string data = Read(FileOf("Alpha one", ".dat"));
    ClearShown();
    ProcessOf(st).OpenedFromManager = true;
    fui.passwords.push_back("Alpha one");
    Click(FolderFileCommand::FileList);
    EXPECT_EQ(fui.passwordDialogs, std::vector<std::string>{"File list|Password|2"});
    EXPECT_EQ(fui.listedCounts, std::vector<int>{2});
    // Rows are matched by suffix and each stored path must appear exactly once, so a duplicate or
    // a missing entry fails.
    for (const char* stored : {"Docs/a.txt", "Docs/sub/b.bin"})
        EXPECT_EQ(std::count_if(fui.listedNames.begin(), fui.listedNames.end(),
                                [&](const std::string& row) { return row.ends_with(stored); }),
                  1)
            << stored;
    EXPECT_EQ(Read(FileOf("Alpha one", ".dat")), data);
    EXPECT_FALSE(PathExists(drive + "Docs"));
    EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, "");
    EXPECT_FALSE(ProcessOf(st).OpenedFromManager);
    EXPECT_EQ(KeysOf(st).FolderFileBase, "");
}

// A folder left open by an earlier run is recorded only in LeftOpenFolderBase; Close with no
// folder open asks for a password and, given the right one, stores and removes it.
TEST_F(CommandTest, AClosePasswordWithNoFolderOpenClosesTheFolderLeftOpen) {
    MakeOpenFolder("Alpha one");
    const Tree before = TreeOf("Docs");
    ProcessOf(st).LeftOpenFolderBase = ProcessOf(st).OpenFolderFileBase;
    ProcessOf(st).OpenFolderFileBase.clear();
    fui.passwords = {"Alpha one"};
    Click(FolderFileCommand::CloseFolder);
    EXPECT_EQ(fui.passwordDialogs, std::vector<std::string>{"Close folder|Password|1"});
    EXPECT_FALSE(PathExists(drive + "Docs"));
    EXPECT_EQ(StoredUnder("Alpha one", FileOf("Alpha one", ".dat")), before);
}

TEST_F(CommandTest, ListAndOpenWithAPasswordOfNoDataFileLogAnAttempt) {
    MakeOpenFolder("Alpha one");  // a log to write the attempt into
    // With no folder recorded as open, both commands get past the open-folder refusal to the
    // password check.
    ProcessOf(st).OpenFolderFileBase.clear();
    for (const auto& [item, attempt] : {std::pair{FolderFileCommand::FileList, Attempt::ListingFolder},
                                        std::pair{FolderFileCommand::OpenFolder, Attempt::OpeningFolder}}) {
        SCOPED_TRACE(static_cast<int>(item));
        ClearShown();
        const std::string logBefore = Read(LogOf("Alpha one"));
        // This password's base has no data file, so both commands stop at
        // EncodedDataNotFoundMessage.
        fui.passwords.push_back("Nothing here");
        Click(item);
        EXPECT_EQ(ui.messages, std::vector<std::string>{EncodedDataNotFoundMessage});
        // The log must grow by exactly one CRLF-terminated line naming the attempt, so a missing
        // or doubled entry fails.
        EXPECT_EQ(Read(LogOf("Alpha one")), logBefore + LogLine(AttemptText(attempt)) + "\r\n");
        EXPECT_EQ(KeysOf(st).FolderFileBase, "");
    }
}

// Nothing is queued in fui.passwords, so each command's single password dialog returns without a
// password and nothing on disk or on screen may change.
TEST_F(CommandTest, ACancelledPasswordDialogChangesNothing) {
    for (FolderFileCommand item :
         {FolderFileCommand::NewFolder, FolderFileCommand::ChangePassword, FolderFileCommand::DeleteAll,
          FolderFileCommand::DeleteFolder, FolderFileCommand::FileList, FolderFileCommand::OpenFolder,
          FolderFileCommand::CloseFolder}) {
        SCOPED_TRACE(static_cast<int>(item));
        // Each pass starts from an empty drive and a WinDir with no regular files, so no earlier
        // pass's folder affects the next.
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const auto& entry : std::filesystem::directory_iterator(PathsOf(st).WinDir))
            if (entry.is_regular_file()) std::filesystem::remove(entry.path());
        ProcessOf(st).OpenFolderFileBase.clear();
        // Change password is only offered with a folder open, so it gets one; the other commands
        // run with none.
        if (item == FolderFileCommand::ChangePassword) MakeOpenFolder("Alpha one");
        const std::vector<std::string> location = NamesIn(SettingsOf(st).PrivateFolderLocation);
        const std::vector<std::string> root = NamesIn(drive);
        ClearShown();
        Click(item);
        EXPECT_EQ(fui.passwordDialogs.size(), 1u);
        EXPECT_TRUE(ui.messages.empty());
        // The check fails if the cancelled command disabled the window even once.
        EXPECT_EQ(fui.disables, 0);
        EXPECT_EQ(NamesIn(SettingsOf(st).PrivateFolderLocation), location);
        EXPECT_EQ(NamesIn(drive), root);
    }
}

// The after-close rule: which ends of a completed close unload the window or the program.
TEST_F(CommandTest, ACompletedCloseEndsTheProgramOnlyOutsideTrayModeAndNotForTheManagersFolder) {
    const struct {
        const char* what;
        bool tray;
        bool autoShutdown;
        bool fromManager;
        bool ends;
        int unloads;
    } cases[] = {
        {"automatic shutdown", false, true, false, true, 0},
        {"tray mode", true, true, false, false, 1},
        {"opened from the manager", false, true, true, false, 0},
        {"automatic shutdown off", false, false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        // The previous pass's data file is removed so MakeOpenFolder makes the folder afresh.
        std::filesystem::remove(FileOf("Alpha one", ".dat"));
        MakeOpenFolder("Alpha one");
        LookOf(st).TrayModeActive = c.tray;
        SettingsOf(st).AutoShutdown = c.autoShutdown;
        ProcessOf(st).OpenedFromManager = c.fromManager;
        bool ended = false;
        // Ending the program is seen as a ProcessEnded thrown out of Click, so it is caught and
        // recorded rather than ending the test.
        try {
            Click(FolderFileCommand::CloseFolder);
        } catch (const ProcessEnded&) {
            ended = true;
        }
        EXPECT_EQ(ended, c.ends);
        EXPECT_EQ(fui.unloads, c.unloads);
        EXPECT_FALSE(PathExists(drive + "Docs"));
        EXPECT_EQ(ProcessOf(st).OpenedFromManager, c.fromManager) << "Close leaves the flag alone";
    }
}

// Back with a folder open asks ForgottenToCloseQuestion; only Yes closes it, and the program ends
// only for Yes with automatic shutdown outside tray mode, otherwise the window unloads once.
TEST_F(CommandTest, BackWithAFolderOpen) {
    const struct {
        const char* what;
        Answer answer;
        bool tray;
        bool autoShutdown;
        bool closed;
        bool ends;
    } cases[] = {
        {"Yes, automatic shutdown", Answer::Yes, false, true, true, true},
        {"Yes, tray mode", Answer::Yes, true, true, true, false},
        {"Yes, automatic shutdown off", Answer::Yes, false, false, true, false},
        {"No", Answer::No, false, true, false, false},
        {"closed without an answer", Answer::None, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        std::filesystem::remove(FileOf("Alpha one", ".dat"));
        // Cleared so the final check can tell whether this pass recorded the folder as left open.
        ProcessOf(st).LeftOpenFolderBase.clear();
        MakeOpenFolder("Alpha one");
        const std::string base = ProcessOf(st).OpenFolderFileBase;
        LookOf(st).TrayModeActive = c.tray;
        SettingsOf(st).AutoShutdown = c.autoShutdown;
        ProcessOf(st).OpenedFromManager = true;  // Back closes as the window's own command
        ui.messageAnswers.push_back(c.answer);
        bool ended = false;
        try {
            Click(FolderFileCommand::Back);
        } catch (const ProcessEnded&) {
            ended = true;
        }
        // The question must be the first message whatever the answer, including a dialog closed
        // with no answer.
        EXPECT_EQ(ui.messages.front(), ForgottenToCloseQuestion);
        EXPECT_EQ(ended, c.ends);
        EXPECT_EQ(fui.unloads, ended ? 0 : 1);
        EXPECT_EQ(PathExists(drive + "Docs"), !c.closed);
        EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, "");
        // Whether or not the folder closes, it is no longer recorded as open; one that stays open
        // is kept as left open under its base.
        EXPECT_EQ(ProcessOf(st).LeftOpenFolderBase, c.closed ? "" : base);
    }
}

// Keys that are no longer the open folder's: the close asks for its password again.
TEST_F(CommandTest, CloseAsksAgainWhenTheKeysInMemoryAreNotTheOpenFolders) {
    const std::string fileEncryption = "file-password";
    const struct {
        const char* what;
        std::function<void()> replaceKeys;
        std::optional<std::string> retyped;
        bool closed;
        std::vector<std::string> messages;
    } cases[] = {
        {"change password cancelled, folder password typed again",
         [&] {
             // The nullopt answers the change-password dialog with no password, so the change
             // stops before changing anything.
             fui.passwords.push_back(std::nullopt);
             Click(FolderFileCommand::ChangePassword);
         },
         "Alpha one",
         true,
         {}},
        {"change password cancelled at the mismatch choice",
         [&] {
             // A different password reaches the mismatch choice, and Cancel ends the change there.
             fui.passwords.push_back("Beta two");
             fui.choices.push_back(FolderPasswordUse::Cancel);
             Click(FolderFileCommand::ChangePassword);
         },
         "Alpha one",
         true,
         {}},
        {"file encryption password accepted",
         [&] {
             // Keys derived from a file-encryption password are committed in place of the folder's
             // keys.
             CommitAcceptedPassword(KeysOf(st),
                                    *DeriveKeyMaterial(CipherOf(st), fileEncryption, PasswordKindFile));
         },
         "Alpha one",
         true,
         {}},
        {"memory cleared, folder password typed again", [&] { ForgetSecrets(st); }, "Alpha one", true, {}},
        {"asked again and cancelled", [&] { ClearKeyMaterial(KeysOf(st)); }, std::nullopt, false, {}},
        {"asked again, another folder's password",
         [&] { ClearKeyMaterial(KeysOf(st)); },
         "Gamma three",
         false,
         {CloseWrongPasswordMessage}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const auto& entry : std::filesystem::directory_iterator(SettingsOf(st).PrivateFolderLocation))
            if (entry.is_regular_file()) std::filesystem::remove(entry.path());
        ProcessOf(st).OpenFolderFileBase.clear();
        MakeOpenFolder("Alpha one");
        // A closed and opened folder: its data file holds the tree, not the empty form.
        Click(FolderFileCommand::CloseFolder);
        fui.passwords.push_back("Alpha one");
        Click(FolderFileCommand::OpenFolder);
        // A file added after opening makes the stored tree differ from what the data file held, so
        // a close that kept the old data would fail the check.
        Put("Docs/new.txt", "written since it was opened");
        const Tree before = TreeOf("Docs");
        const std::string dataBefore = Read(FileOf("Alpha one", ".dat"));
        c.replaceKeys();
        // The key swap must not itself have closed the folder, or the rest of the case would test
        // nothing.
        ASSERT_EQ(ProcessOf(st).OpenFolderFileBase, BaseOf("Alpha one"));
        ClearShown();
        fui.passwords.push_back(c.retyped);
        Click(FolderFileCommand::CloseFolder);
        // Every case must show exactly one dialog, the re-enter prompt, whatever it then does with
        // the answer.
        EXPECT_EQ(fui.passwordDialogs, std::vector<std::string>{"Close folder|Please, re-enter password|2"});
        EXPECT_EQ(ui.messages, c.messages);
        if (c.closed) {
            EXPECT_FALSE(PathExists(drive + "Docs"));
            EXPECT_EQ(StoredUnder("Alpha one", FileOf("Alpha one", ".dat")), before);
            EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, "");
        } else {
            EXPECT_EQ(TreeOf("Docs"), before);
            EXPECT_EQ(Read(FileOf("Alpha one", ".dat")), dataBefore);
            EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, BaseOf("Alpha one"));
        }
    }
}

// With another close's marker in WinDir, both Close and Back leave the folder on the drive; Close
// keeps it recorded as open, while Back's window still goes and records it as left open.
TEST_F(CommandTest, AFailedCloseKeepsTheFolderRecordedAsOpen) {
    MakeOpenFolder("Alpha one");
    const std::string base = ProcessOf(st).OpenFolderFileBase;
    for (FolderFileCommand item : {FolderFileCommand::CloseFolder, FolderFileCommand::Back}) {
        SCOPED_TRACE(static_cast<int>(item));
        Write(InWinDir("Dorvane.tmp"), "(zzzzzzzz)");  // another close's marker: this one must wait
        ClearShown();
        // Answers Back's forgotten-to-close question; the Close pass raises no such question.
        ui.messageAnswers.push_back(Answer::Yes);  // Back: close it now
        Click(item);
        EXPECT_TRUE(PathExists(drive + "Docs/a.txt"));
        if (item == FolderFileCommand::CloseFolder) {
            EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, base);
            // A failed close must not reset the window caption.
            EXPECT_TRUE(fui.captions.empty());
        } else {
            // The window went: the folder is the one left open, found again at the next entry.
            EXPECT_EQ(ProcessOf(st).LeftOpenFolderBase, base);
        }
    }
}

// A password change closes the folder under the new password, fills the five session slots with
// copies of the new data file, and leaves no file of the old base in the location and no old log.
TEST_F(CommandTest, ChangePasswordWritesTheFolderUnderTheNewPasswordAndDropsTheOldFiles) {
    MakeOpenFolder("Alpha one");
    const Tree before = TreeOf("Docs");
    const std::string oldBase = BaseOf("Alpha one");
    Write(FileOf("Alpha one", ".old"), "older session");
    Write(FileOf("Alpha one", ".ol3"), "still older");
    // Set so the check can show the change clears the remembered folder password.
    MemoryOf(st).RememberedFolderPassword = "Alpha one";
    // The first "Beta two" answers the new-password dialog and the second the close's re-enter
    // prompt; the queued choice answers the question raised because the new password is not the
    // open folder's.
    fui.passwords = {"Beta two", "Beta two"};
    fui.choices = {FolderPasswordUse::ChangingPassword};
    Click(FolderFileCommand::ChangePassword);

    EXPECT_EQ(fui.passwordDialogs, (std::vector<std::string>{"Change password|New password|1",
                                                             "Close folder|Please, re-enter password|2"}));
    EXPECT_EQ(MemoryOf(st).RememberedFolderPassword, "");
    EXPECT_FALSE(PathExists(drive + "Docs"));
    const std::string data = Read(FileOf("Beta two", ".dat"));
    EXPECT_EQ(StoredUnder("Beta two", FileOf("Beta two", ".dat")), before);
    for (const char* ext : {".old", ".ol1", ".ol2", ".ol3", ".ol4"})
        EXPECT_EQ(Read(FileOf("Beta two", ext)), data) << ext;
    // Slots beyond .ol4 must not be made.
    for (const char* ext : {".ol5", ".ol9"}) EXPECT_FALSE(PathExists(FileOf("Beta two", ext))) << ext;
    for (const std::string& name : NamesIn(SettingsOf(st).PrivateFolderLocation))
        EXPECT_EQ(name.find(oldBase), std::string::npos) << name;
    EXPECT_FALSE(PathExists(InWinDir(oldBase + ".log")));
    EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, "");
}

// Change password with no folder open is refused with OpenFolderFirstMessage before any dialog.
TEST_F(CommandTest, ChangePasswordRefusals) {
    Click(FolderFileCommand::ChangePassword);
    EXPECT_EQ(ui.messages, std::vector<std::string>{OpenFolderFirstMessage});
    EXPECT_TRUE(fui.passwordDialogs.empty());

    // A password whose base has a data file already.
    MakeOpenFolder("Alpha one");
    // A data file already under the new password's base must make the change refuse with
    // SimilarFileMessage and leave every file, the tree and the open folder as they were.
    Write(FileOf("Beta two", ".dat"), "another folder's data file");
    const Tree before = TreeOf("Docs");
    const std::vector<std::string> files = NamesIn(SettingsOf(st).PrivateFolderLocation);
    ClearShown();
    fui.passwords = {"Beta two"};
    Click(FolderFileCommand::ChangePassword);
    EXPECT_EQ(ui.messages, std::vector<std::string>{SimilarFileMessage});
    EXPECT_EQ(Read(FileOf("Beta two", ".dat")), "another folder's data file");
    EXPECT_EQ(NamesIn(SettingsOf(st).PrivateFolderLocation), files);
    EXPECT_EQ(TreeOf("Docs"), before);
    EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, BaseOf("Alpha one"));
}

// A completed password change ends like a close: with automatic shutdown on, the program ends
// unless the folder was opened from the manager, and the new session slots are written in both
// cases.
TEST_F(CommandTest, ChangePasswordEndsAsACloseDoes) {
    for (const bool fromManager : {false, true}) {
        SCOPED_TRACE(fromManager);
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const auto& entry : std::filesystem::directory_iterator(SettingsOf(st).PrivateFolderLocation))
            if (entry.is_regular_file()) std::filesystem::remove(entry.path());
        MakeOpenFolder("Alpha one");
        SettingsOf(st).AutoShutdown = true;
        ProcessOf(st).OpenedFromManager = fromManager;
        fui.passwords = {"Beta two", "Beta two"};
        fui.choices = {FolderPasswordUse::ChangingPassword};
        bool ended = false;
        try {
            Click(FolderFileCommand::ChangePassword);
        } catch (const ProcessEnded&) {
            ended = true;
        }
        EXPECT_EQ(ended, !fromManager);
        // The .ol4 slot exists either way, so the copies are made before the program ends.
        EXPECT_TRUE(PathExists(FileOf("Beta two", ".ol4")));
        // Restored so later tests in the fixture start with automatic shutdown off.
        SettingsOf(st).AutoShutdown = false;
    }
}

}  // namespace
}  // namespace dorvane::testing

namespace dorvane::testing {
namespace {

// The end of a password change under every failing file step: the new data file never changes, a
// session slot is either missing or a whole copy of it, no work file is left, and whatever is not
// done is told.
TEST_F(CommandTest, ChangePasswordsCopiesAndDeletionsUnderFailures) {
    // Session carrying is run directly with OldFilesCount set to 2.
    SettingsOf(st).OldFilesCount = 2;
    const std::string newData = RandomBytes(70000, 5);  // more than one piece of a streamed copy
    const std::string oldBase = BaseOf("Alpha one");
    const std::string newBase = BaseOf("Beta two");
    // Each run starts with the new base's data file and one slot (.ol2) already present, the old
    // base's data file and two slots, and its log.
    const auto prepare = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(SettingsOf(st).PrivateFolderLocation))
            if (entry.is_regular_file()) std::filesystem::remove(entry.path());
        Write(FileOf("Beta two", ".dat"), newData);
        Write(FileOf("Beta two", ".ol2"), "already there");
        for (const char* ext : {".dat", ".old", ".ol4"}) Write(FileOf("Alpha one", ext), ext);
        Write(LogOf("Alpha one"), "log");
        ClearShown();
    };
    // The step under test is CarryOverSessions alone, from the old base to the new one.
    const auto run = [&] { return CarryOverSessions(st, ui, fui, oldBase, newBase); };
    // The new data file and the existing .ol2 must never change, any carried slot must hold the
    // whole new data, and only the listed names may remain; a missing slot or any file left under
    // the old base marks the run incomplete.
    const auto check = [&](const FaultRun& row) {
        EXPECT_EQ(Read(FileOf("Beta two", ".dat")), newData);
        EXPECT_EQ(Read(FileOf("Beta two", ".ol2")), "already there");
        bool complete = true;
        for (const char* ext : {".old", ".ol1", ".ol3", ".ol4"}) {
            if (PathExists(FileOf("Beta two", ext)))
                EXPECT_EQ(Read(FileOf("Beta two", ext)), newData) << ext;
            else
                complete = false;
        }
        const std::set<std::string> allowed = {
            newBase + ".dat", newBase + ".old", newBase + ".ol1", newBase + ".ol2", newBase + ".ol3",
            newBase + ".ol4", oldBase + ".dat", oldBase + ".old", oldBase + ".ol4", oldBase + ".log"};
        for (const std::string& name : NamesIn(SettingsOf(st).PrivateFolderLocation)) {
            if (IsDirectory(InWinDir(name))) continue;  // the work directory
            EXPECT_TRUE(allowed.count(name) == 1) << "left behind: " << name;
            if (name.starts_with(oldBase)) complete = false;
        }
        // When row.reported is set, the run must be complete, and the check after this requires
        // that no message was shown; otherwise a message must tell what was not done.
        if (row.reported) {
            EXPECT_TRUE(complete);
        }
        // A run in which the injected failure fired may never be reported.
        if (row.fired) {
            EXPECT_FALSE(row.reported);
        }
        EXPECT_EQ(ui.messages.empty(), row.reported);
        // Every busy state the run entered must have been left, even after a failure.
        EXPECT_EQ(ui.busyDepth, 0);
    };
    // The check must have run under more than ten failing steps, so the injection reached many of
    // the file steps.
    EXPECT_GT(ForEachFailingStep(prepare, run, check), 10);
}

// A password change killed while it writes the new password's data file: the next start leaves
// that file as it is (there is no session to put back), and the next close of the folder under
// the new password replaces it without asking whether the folder is the one opened: it is.
TEST_F(CommandTest, AChangeOfPasswordKilledLeavesTheFolderNotedForTheNewPassword) {
    // Closing and reopening makes the data file hold the tree, so the folder is opened from its
    // data file.
    MakeOpenFolder("Alpha one");
    Click(FolderFileCommand::CloseFolder);
    fui.passwords = {"Alpha one"};
    Click(FolderFileCommand::OpenFolder);
    ASSERT_EQ(ProcessOf(st).OpenFolderFileBase, BaseOf("Alpha one"));
    const Tree before = TreeOf("Docs");
    ClearShown();
    fui.passwords = {"Beta two", "Beta two"};
    fui.choices = {FolderPasswordUse::ChangingPassword};
    // The change is killed at the named step after the new password's data file is written; the
    // result must be Killed, or the rest tests the wrong path.
    ASSERT_EQ(RunKilledAtNamedStep("close.body-written", [&] { Click(FolderFileCommand::ChangePassword); }),
              ChildEnd::Killed);
    ASSERT_TRUE(PathExists(FileOf("Beta two", ".dat")));
    // Repair as at the next start, then clear the open-folder record so the close acts as in a
    // fresh session.
    RepairAfterInterruption(st, ui);
    ProcessOf(st).OpenFolderFileBase.clear();
    ClearShown();
    fui.passwords = {"Beta two"};
    Click(FolderFileCommand::CloseFolder);
    // The close under the new password must not ask CloseNotOpenedQuestion, and it must replace
    // the data file with the tree on the drive.
    EXPECT_EQ(std::count(ui.messages.begin(), ui.messages.end(), CloseNotOpenedQuestion), 0);
    EXPECT_FALSE(PathExists(drive + "Docs"));
    EXPECT_EQ(StoredUnder("Beta two", FileOf("Beta two", ".dat")), before);
}

// A folder made with New folder is the program's own from the start: noted, so that a password
// change killed at any step, the next start and the next close (under the new password when its
// data file holds the folder, else the old one) never ask whether it was opened from its data file.
TEST_F(CommandTest, AFolderMadeWithNewFolderIsNeverAskedAboutAfterAKilledPasswordChange) {
    // The password change every kill point interrupts: new password twice, then the
    // changing-password choice.
    const auto change = [&] {
        fui.passwords = {"Beta two", "Beta two"};
        fui.choices = {FolderPasswordUse::ChangingPassword};
        Click(FolderFileCommand::ChangePassword);
    };
    // Each kill run starts from an empty drive, no regular files in WinDir, no open-folder record,
    // empty keys and a fresh folder made with New.
    const auto prepare = [&] {
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const auto& entry : std::filesystem::directory_iterator(PathsOf(st).WinDir))
            if (entry.is_regular_file()) std::filesystem::remove(entry.path());
        ProcessOf(st).OpenFolderFileBase.clear();
        KeysOf(st) = PasswordKeySet{};
        MakeOpenFolder("Alpha one");
    };
    prepare();
    // A folder made with New must be recorded as opened from its base from the start.
    EXPECT_TRUE(IsFolderOpenedFrom(st, BaseOf("Alpha one"), drive + "Docs"));
    // The change's kill points are collected once, then sorted and made unique so each named step
    // is killed once.
    std::vector<std::string> points = KillPointsOf(change);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    int asked = 0;
    for (const std::string& point : points) {
        SCOPED_TRACE(point);
        prepare();
        const Tree before = TreeOf("Docs");
        RunKilledAtNamedStep(point, change);
        RepairAfterInterruption(st, ui);
        ProcessOf(st).OpenFolderFileBase.clear();
        KeysOf(st) = PasswordKeySet{};
        ClearShown();
        // A kill that left no Docs on the drive has nothing to close, so that point is skipped.
        if (!PathExists(drive + "Docs")) continue;
        ASSERT_EQ(TreeOf("Docs"), before);
        // The password for the close is the new one when its data file exists after repair, else
        // the old one.
        const bool underNew = PathExists(FileOf("Beta two", ".dat"));
        fui.passwords = {underNew ? "Beta two" : "Alpha one"};
        Click(FolderFileCommand::CloseFolder);
        // Counted across all points for the printed summary, while the next check requires zero at
        // each point.
        asked += std::count(ui.messages.begin(), ui.messages.end(), CloseNotOpenedQuestion);
        EXPECT_EQ(std::count(ui.messages.begin(), ui.messages.end(), CloseNotOpenedQuestion), 0);
        EXPECT_FALSE(PathExists(drive + "Docs"));
        const std::string password = underNew ? "Beta two" : "Alpha one";
        EXPECT_EQ(StoredUnder(password, FileOf(password, ".dat")), before);
    }
    // Prints how many kill points were run and how many closes asked, for the test log.
    std::cout << "password change of a new folder killed at " << points.size() << " steps: " << asked
              << " closes asked whether it was opened\n";
}

}  // namespace
}  // namespace dorvane::testing
