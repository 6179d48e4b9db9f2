/*
 * Tests the password manager command against the fixture's scripted host. OpenPasswordManager is
 * checked for its refusals before any password dialog, for creating a new file under a confirmed
 * global password, for reading a file only under its own password, and for damaged, newer, empty
 * and older files. RunManagerAction is driven with the List and Delete actions that the manager
 * window leaves in FolderOf(st), and ErasePasswordManager with its two questions. Fault plans fail
 * chosen opens to show that an unreadable file is never replaced, and a fault table checks that
 * creating a file leaves either no file or a whole one.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include "ManagerFixture.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/DialogExchange.h"
#include "core/state/FolderState.h"
#include "core/state/ManagerSlots.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "crypto/ByteCipher.h"
#include "crypto/Scramble.h"
#include "folder/FolderDeletion.h"
#include "folder/store/FolderList.h"
#include "folder/store/OpenedFolder.h"
#include "platform/FaultPlan.h"
#include "support/FaultTable.h"

namespace dorvane {
namespace {

using testing::FaultRun;
using testing::ManagerTest;

class ManagerCommand : public ManagerTest {
  protected:
    // The host fills both the folder-window role and the manager-host role, so every dialog and
    // window the command reaches is recorded in host.events.
    void Open() { OpenPasswordManager(st, ui, host, host); }
    // Rows seen by the manager window while it is up.
    ManagerSlots shown;
    // Copies the rows at the moment the window shows, so the test checks what the window was given
    // rather than what is left afterwards.
    void RecordRows() {
        host.inAdministrator = [this] { shown = ManagerOf(st); };
    }
};

TEST_F(ManagerCommand, RefusalsBeforeThePasswordIsAsked) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<Answer> answers;
        std::string firstMessage;
    };
    // Every case must stop before the password dialog: a missing location, a location whose parent
    // is gone, a file in the location's place, a screen one pixel below 800, or an open folder
    // whose warning is declined at the first or the second question.
    const std::vector<Case> cases = {
        {"location missing",
         [&] { SettingsOf(st).PrivateFolderLocation = home.Path("nowhere"); },
         {},
         "\nPRIVATE FOLDER ENCRYPTED FILES LOCATION IS NOT AVAILABLE !\n\nPOSSIBLE CAUSE:  DELETED OR "
         "RENAMED FOLDER."},
        // A location the File menu refuses is refused here too, and looking at it makes nothing.
        {"parent gone",
         [&] { SettingsOf(st).PrivateFolderLocation = home.Path("gone/nowhere"); },
         {},
         "\nPRIVATE FOLDER ENCRYPTED FILES LOCATION IS NOT AVAILABLE !\n\nPOSSIBLE CAUSE:  DELETED OR "
         "RENAMED FOLDER."},
        {"a file in its place",
         [&] {
             // A regular file stands where the location folder should be, so a check that the
             // entry merely exists would not refuse it.
             Write(home.Path("plain-file"), "x");
             SettingsOf(st).PrivateFolderLocation = home.Path("plain-file");
         },
         {},
         "\nPRIVATE FOLDER ENCRYPTED FILES LOCATION IS NOT AVAILABLE !\n\nPOSSIBLE CAUSE:  DELETED OR "
         "RENAMED FOLDER."},
        {"799 pixels",
         [&] { host.screenWidth = 799; },
         {},
         "\nSORRY: OPTION DISABLED (LOW SCREEN RESOLUTION) !\n\nSET 800x600 SCREEN RESOLUTION AT LEAST !"},
        {"folder open, No",
         [&] { ProcessOf(st).OpenFolderFileBase = "(abcdefgh)"; },
         {Answer::No},
         "\nWARNING: A FOLDER IS OPEN ALREADY !\n\nDO YOU WANT TO PROCEED ?"},
        {"folder open, Yes then No",
         [&] { ProcessOf(st).OpenFolderFileBase = "(abcdefgh)"; },
         {Answer::Yes, Answer::No},
         "\nWARNING: A FOLDER IS OPEN ALREADY !\n\nDO YOU WANT TO PROCEED ?"},
    };
    for (const Case& c : cases) {
        const std::string location = SettingsOf(st).PrivateFolderLocation;
        // The location was saved just above so it can be restored after the case; the ui is
        // rebuilt so that answers and recorded messages start empty.
        c.arrange();
        ui = {};
        ui.messageAnswers = {c.answers.begin(), c.answers.end()};
        host.events.clear();
        Open();
        ASSERT_FALSE(ui.messages.empty()) << c.what;
        EXPECT_EQ(ui.messages[0], c.firstMessage) << c.what;
        EXPECT_EQ(host.Dialogs(), 0) << c.what;
        EXPECT_FALSE(host.Saw("administrator")) << c.what;
        // Only the single No case requires the open folder's base to stay set.
        if (c.answers.size() == 1) {
            EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, "(abcdefgh)") << c.what;
        }
        // Restores each field an arrange can change, so the next case starts from the fixture's
        // setup.
        SettingsOf(st).PrivateFolderLocation = location;
        ProcessOf(st).OpenFolderFileBase.clear();
        host.screenWidth = 1024;
    }
    // Checking the locations created no folders: the missing parent and the missing location are
    // still absent after every case.
    EXPECT_FALSE(PathExists(home.Path("gone")));
    EXPECT_FALSE(PathExists(home.Path("nowhere")));
}

TEST_F(ManagerCommand, EightHundredPixelsAndAnOpenFolderLeftOnDiskGoOn) {
    // Exactly 800 is accepted, while 799 is refused in the case table.
    host.screenWidth = 800;
    ProcessOf(st).OpenFolderFileBase = "(abcdefgh)";
    ui.messageAnswers = {Answer::Yes, Answer::Yes};
    MemoryOf(st).RememberedFolderPassword = "folder";
    Open();  // the password dialog is cancelled
    EXPECT_EQ(host.Dialogs(), 1);
    // Two Yes answers let the command go on, and the open folder's base is cleared before the
    // dialog is shown.
    EXPECT_TRUE(ProcessOf(st).OpenFolderFileBase.empty());
    // Cancel reads nothing, but the folder-password memory is already cleared.
    EXPECT_TRUE(MemoryOf(st).RememberedFolderPassword.empty());
    EXPECT_FALSE(ProcessOf(st).ManagerUnlocked);
    EXPECT_FALSE(PathExists(ManagerPath()));
}

TEST_F(ManagerCommand, NewFileUnderAConfirmedGlobalPassword) {
    // The first entry opens the file and the second confirms it; the file is written only when the
    // two match.
    host.passwords = {"global", "global"};
    // The only question is whether to create a new file, answered Yes.
    ui.messageAnswers = {Answer::Yes};
    Open();
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"\n\nDO YOU WANT TO CREATE A NEW PASSWORD MANAGER FILE ?"});
    ASSERT_EQ(host.Dialogs(), 2);
    EXPECT_EQ(host.events.front(), "dialog Open password manager|Global password|3");
    EXPECT_TRUE(host.Saw("dialog New password manager|Confirm global password|3"));
    // The first entry may come from memory; its confirmation must be typed.
    EXPECT_EQ(host.memoryOffered, (std::vector<bool>{true, false}));
    // After the file is created, the dialog exchange is left with PasswordIsNew false and the
    // folder kind, as the next folder dialog expects.
    EXPECT_EQ(DialogOf(st).PasswordIsNew, false);
    // The file on disk must match, byte for byte, what the fixture's ManagerCreatedBytes gives for
    // "global".
    EXPECT_EQ(Read(ManagerPath()), ManagerCreatedBytes(st, "global"));
    EXPECT_TRUE(host.Saw("administrator"));
    EXPECT_TRUE(ProcessOf(st).ManagerUnlocked);
    EXPECT_EQ(DialogOf(st).PasswordKind, PasswordKindFolder);
    EXPECT_TRUE(host.Saw("timer on"));

    // Still unlocked: no dialog the next time.
    host.events.clear();
    ui = {};
    Open();
    EXPECT_EQ(host.Dialogs(), 0);
    EXPECT_TRUE(host.Saw("administrator"));
}

TEST_F(ManagerCommand, AConfirmationThatDiffersCreatesNothingAndLocks) {
    // The confirmation differs by one letter.
    host.passwords = {"global", "globel"};
    ui.messageAnswers = {Answer::Yes};
    Open();
    EXPECT_FALSE(PathExists(ManagerPath()));
    EXPECT_FALSE(host.Saw("administrator"));
    EXPECT_EQ(ui.messages.back(), "\n\nPASSWORD ERROR !");
    EXPECT_FALSE(ProcessOf(st).ManagerUnlocked);
    // A failed confirmation leaves no password in the key set and none in memory.
    EXPECT_TRUE(KeysOf(st).ManagerPassword.empty());
    EXPECT_TRUE(MemoryOf(st).RememberedManagerPassword.empty());
}

TEST_F(ManagerCommand, ReadsTheRowsUnderTheRightPasswordOnly) {
    // A single row at index 2; every other row stays empty.
    const ManagerSlots rows = Rows({{2, "pw", "Name"}});
    Write(ManagerPath(), ManagerSavedBytes(st, "G", rows));
    RecordRows();
    // A wrong password gives one beep and one message and does not unlock.
    host.passwords = {"wrong"};
    Open();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\n\nWRONG GLOBAL PASSWORD !"});
    EXPECT_FALSE(ProcessOf(st).ManagerUnlocked);
    EXPECT_FALSE(host.Saw("administrator"));
    EXPECT_EQ(ui.beeps, 1);

    // Same file under the right password: no message, the rows reach the window intact, and the
    // wait text is shown while reading and hidden again afterwards.
    ui = {};
    host.passwords = {"G"};
    Open();
    EXPECT_TRUE(ui.messages.empty());
    ExpectSameRows(shown, rows);
    EXPECT_EQ(ui.waitTexts, std::vector<std::string>{"Reading Password Manager file. Wait....."});
    EXPECT_FALSE(ui.waitShown);
}

// A file that cannot be looked at is no missing file: whichever open fails, no new file is offered
// over it, and the file stays as it was.
TEST_F(ManagerCommand, AFileThatCannotBeOpenedIsNeverReplacedByANewOne) {
    // The file's bytes before any run, which every failing run must leave unchanged.
    const std::string saved = ManagerSavedBytes(st, "G", Rows({{2, "pw", "Name"}}));
    Write(ManagerPath(), saved);
    // Each run starts locked with no remembered password, so the dialog appears and the file is
    // read; two G entries and one Yes are queued so that a confirmation or a create question would
    // be answered if either came up.
    const auto run = [&](FaultPlan& plan) {
        ProcessOf(st).ManagerUnlocked = false;
        KeysOf(st).ManagerPassword.clear();
        MemoryOf(st).RememberedManagerPassword.clear();
        host.events.clear();
        host.passwords = {"G", "G"};
        ui = {};
        ui.messageAnswers = {Answer::Yes};
        const testing::ScopedFaultPlan installed(plan);
        Open();
    };
    // A plan that fails nothing only counts the opens a normal read makes; each of those opens is
    // then failed in turn.
    FaultPlan counting;
    run(counting);
    EXPECT_TRUE(host.Saw("administrator"));
    const long opens = counting.Calls(FaultKind::Open);
    ASSERT_GT(opens, 0);
    for (long n = 1; n <= opens; ++n) {
        for (const int error : {EIO, EACCES}) {
            SCOPED_TRACE("open #" + std::to_string(n) + " " + std::to_string(error));
            FaultPlan plan;
            // Only the n-th open fails, once with EIO and once with EACCES, so every step that
            // opens a file is tried with each error.
            plan.FailCall(FaultKind::Open, n, error);
            run(plan);
            EXPECT_EQ(Read(ManagerPath()), saved);
            for (const std::string& message : ui.messages)
                EXPECT_EQ(message.find("CREATE A NEW PASSWORD MANAGER"), std::string::npos) << message;
        }
    }
}

TEST_F(ManagerCommand, ADamagedOrNewerFileIsReportedAndKept) {
    // A good file under G with one row at index 0, from which both bad forms are made.
    const std::string good = ManagerSavedBytes(st, "G", Rows({{0, "pw", "Name"}}));
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    // Dropping the last 40 bytes cuts a field short; the two version prefixes are both 15
    // characters, so the second case changes only the version.
    const std::vector<Case> cases = {
        {"cut in a field", good.substr(0, good.size() - 40), "\n\nPASSWORD MANAGER FILE IS DAMAGED !"},
        {"newer version", "Dorvane_V99.01_" + good.substr(15), NewerFileVersionMessage},
    };
    for (const Case& c : cases) {
        Write(ManagerPath(), c.bytes);
        ui = {};
        host.events.clear();
        host.passwords = {"G"};
        // Neither file may throw; each gives exactly its one message and stays on disk byte for
        // byte.
        ASSERT_NO_THROW(Open()) << c.what;
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(Read(ManagerPath()), c.bytes) << c.what;
        EXPECT_FALSE(ProcessOf(st).ManagerUnlocked) << c.what;
        EXPECT_FALSE(host.Saw("administrator")) << c.what;
    }
}

TEST_F(ManagerCommand, AnEmptyDigestDeletesTheFileSilently) {
    // The version prefix is followed by a 4-byte length of zero, so the stored digest is empty.
    Write(ManagerPath(), "Dorvane_V07.01_" + LongToStr4(0));
    host.passwords = {"G"};
    Open();
    EXPECT_TRUE(ui.messages.empty());
    // The result is no message but one beep, the file is removed, and the manager counts as
    // unlocked.
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_FALSE(PathExists(ManagerPath()));
    EXPECT_TRUE(ProcessOf(st).ManagerUnlocked);
}

TEST_F(ManagerCommand, AnOlderFormIsRewrittenInTheCurrentFormOnceUnlocked) {
    const ManagerSlots rows = Rows({{1, "pw one", "One"}, {7, "pw two", "Two"}});
    const CipherState& c = CipherOf(st);
    // The verifier is "G" passed through ScrambleText three times.
    const std::string verifier = ScrambleText(c, ScrambleText(c, ScrambleText(c, "G", 3), 3), 3);
    // The older form has no version prefix: each field is a 4-byte length followed by its bytes,
    // starting with the verifier.
    std::string older = LongToStr4(static_cast<std::int32_t>(verifier.size())) + verifier;
    // Eight rows follow: an empty row is a single zero length, and any other row is three
    // length-prefixed fields, namely base, password and folder name.
    for (std::size_t i = 0; i < 8; ++i) {
        if (rows.ManagerFileBases[i].empty()) {
            older += LongToStr4(0);
            continue;
        }
        for (const std::string_view f :
             {std::string_view(rows.ManagerFileBases[i]), rows.ManagerPasswords[i].view(),
              std::string_view(rows.ManagerFolderNames[i])}) {
            // Each field is encrypted under G by ByteAddEncrypt and then scrambled twice.
            const std::string e = ScrambleText(c, ScrambleText(c, ByteAddEncrypt(c, f, "G", 3), 3), 3);
            older += LongToStr4(static_cast<std::int32_t>(e.size())) + e;
        }
    }
    Write(ManagerPath(), older);

    // A wrong password must leave the older file untouched.
    host.passwords = {"wrong"};
    Open();
    EXPECT_EQ(Read(ManagerPath()), older);

    RecordRows();
    host.passwords = {"G"};
    ui = {};
    Open();
    ExpectSameRows(shown, rows);
    // Once unlocked, the file is rewritten as the current saved form of the same rows.
    EXPECT_EQ(Read(ManagerPath()), ManagerSavedBytes(st, "G", rows));
}

TEST_F(ManagerCommand, TheActionIsResetBeforeTheWindowShows) {
    Write(ManagerPath(), ManagerSavedBytes(st, "G", Rows({{0, "pw", "Name"}})));
    // A List action and a row's base are left over from before the open; the window then closes
    // with no button pressed.
    FolderOf(st).ManagerAction = ManagerFolderAction::ListFiles;
    KeysOf(st).FolderFileBase = BaseOf("pw");
    host.passwords = {"G"};
    Open();  // the window closes without a button
    EXPECT_TRUE(host.Saw("administrator"));
    // No event may start with "list", which shows the leftover action never ran.
    for (const std::string& e : host.events) EXPECT_EQ(e.rfind("list", 0), std::string::npos) << e;
}

TEST_F(ManagerCommand, ListActionListsTheRowsDataFile) {
    const std::string data = MakeDataFile("pw", "Name");
    const std::string bytes = Read(data);
    Write(ManagerPath(), ManagerSavedBytes(st, "G", Rows({{0, "pw", "Name"}})));
    // The sizes start-up fixes for every folder.
    FolderOf(st).FolderChunkSize = 65536;
    FolderOf(st).FolderBufferSize = 262143;
    // Runs while the window is up; the command acts on what this leaves once the window closes.
    host.inAdministrator = [&] {
        // As the window's List button leaves the row's key set.
        StoreKeyMaterial(KeysOf(st), *DeriveKeyMaterial(CipherOf(st), "pw", PasswordKindFolder));
        FolderOf(st).ManagerAction = ManagerFolderAction::ListFiles;
    };
    ProcessOf(st).OpenFolderFileBase.clear();
    host.passwords = {"G"};
    Open();
    // The listing marks the folder as opened from the manager and clears the row's key base.
    EXPECT_TRUE(ProcessOf(st).OpenedFromManager);
    EXPECT_TRUE(KeysOf(st).FolderFileBase.empty());
    // The hand-made body is no stored tree: the listing says so and leaves the data file alone.
    EXPECT_EQ(ui.messages, std::vector<std::string>{ListCorruptFileMessage});
    EXPECT_EQ(Read(data), bytes);
}

class DeleteAction : public ManagerCommand {
  protected:
    // Sets the row's key base and the Delete action as the window's button would, then runs the
    // action without opening the manager.
    void Delete(const std::string& password) {
        KeysOf(st).FolderFileBase = BaseOf(password);
        FolderOf(st).ManagerAction = ManagerFolderAction::DeleteFolder;
        RunManagerAction(st, ui, host);
    }
};

// The tree may hold files added since it was opened: only Yes removes it, and anything else leaves
// every byte where it was.
TEST_F(DeleteAction, RemovesTheFolderTheDataFileNamesOnlyAfterYesAndKeepsTheDataFile) {
    const std::string data = MakeDataFile("pw", "Holiday");
    // The first round has no answer at all and the second answers No; neither may remove anything.
    for (const std::vector<Answer>& answers : {std::vector<Answer>{}, std::vector<Answer>{Answer::No}}) {
        // The tree is rewritten each round, with a file in a subfolder standing for work added
        // after the open.
        Write(Folder("drive/Holiday") + "/photo", "bytes");
        Write(Folder("drive/Holiday/new") + "/added since the open", "the user's work");
        ui = {};
        ui.messageAnswers = {answers.begin(), answers.end()};
        Delete("pw");
        EXPECT_EQ(ui.messages, std::vector<std::string>{DeleteOpenFolderQuestion});
        // The question offers only Yes and No.
        EXPECT_EQ(ui.messageButtons, std::vector<MessageButtonSet>{MessageButtonSet::YesNo});
        EXPECT_EQ(Read(drive + "Holiday/photo"), "bytes");
        EXPECT_EQ(Read(drive + "Holiday/new/added since the open"), "the user's work");
        EXPECT_EQ(NamesIn(drive + "Holiday"), (std::vector<std::string>{"new", "photo"}));
        // The row's key base is cleared whatever the answer.
        EXPECT_TRUE(KeysOf(st).FolderFileBase.empty());
    }
    ui = {};
    ui.messageAnswers = {Answer::Yes};
    Delete("pw");
    EXPECT_EQ(ui.messages, std::vector<std::string>{DeleteOpenFolderQuestion});
    // Yes removes the whole tree, while the data file stays and the action goes back to None.
    EXPECT_FALSE(PathExists(drive + "Holiday"));
    EXPECT_TRUE(PathExists(data));
    EXPECT_TRUE(KeysOf(st).FolderFileBase.empty());
    EXPECT_EQ(FolderOf(st).ManagerAction, ManagerFolderAction::None);
}

// The open's note of the folder goes with it, at every erasing standard: a folder made later
// under the name is asked about at its close.
TEST_F(DeleteAction, TheOpensNoteGoesWithTheFolderAtEveryStandard) {
    const std::string data = MakeDataFile("pw", "Holiday");
    // Erasing standards 0 and 1 must both remove the note along with the folder.
    for (const int standard : {0, 1}) {
        SCOPED_TRACE(standard);
        SettingsOf(st).ErasingStandard = standard;
        Write(Folder("drive/Holiday") + "/photo", "bytes");
        Write(Folder("drive/Holiday/new") + "/added since the open", "the user's work");
        // Writes the open's note for this base and path, which the deletion must remove from the
        // Windows dir.
        NoteFolderOpened(st, BaseOf("pw"), drive + "Holiday");
        ui = {};
        ui.messageAnswers = {Answer::Yes};
        Delete("pw");
        EXPECT_EQ(ui.messages, std::vector<std::string>{DeleteOpenFolderQuestion});
        EXPECT_FALSE(PathExists(drive + "Holiday"));
        EXPECT_FALSE(PathExists(PathsOf(st).WinDir + "/Dorvane.opened"));
        EXPECT_TRUE(PathExists(data));
    }
}

TEST_F(DeleteAction, RefusesWhatIsNoPlainFolderOfTheDrive) {
    struct Case {
        const char* what;
        std::string name;
        std::function<void()> arrange;
        std::string message;
    };
    // Each case names its folder through its own data file: an absent folder, a symlink to a
    // folder elsewhere, a plain file, or the encrypted-files location itself.
    const std::vector<Case> cases = {
        {"not on the drive", "Absent", [] {}, "\n\n<Absent> FOLDER DOESN'T EXIST ON "},
        {"a link to a folder", "Linked",
         [&] { ASSERT_EQ(::symlink(Folder("elsewhere").c_str(), (drive + "Linked").c_str()), 0); },
         "\n\nERROR:  <Linked> FOLDER IS A LINK OR A MOUNT POINT !"},
        {"a file", "Plain", [&] { Write(drive + "Plain", "x"); },
         "\n\nERROR:  <Plain> FOLDER IS A LINK OR A MOUNT POINT !"},
        {"the encrypted-files location", "Vault",
         [&] { SettingsOf(st).PrivateFolderLocation = Folder("drive/Vault"); },
         "\n\nERROR:  SYSTEM FOLDER !"},
    };
    for (const Case& c : cases) {
        c.arrange();
        // Each case uses its own password, so each has its own data file and base.
        MakeDataFile("pw " + c.name, c.name);
        ui = {};
        Delete("pw " + c.name);
        ASSERT_EQ(ui.messages.size(), 1u) << c.what;
        // Only the start of the message is compared; whatever follows is not checked.
        EXPECT_EQ(ui.messages[0].rfind(c.message, 0), 0u) << c.what << ": " << ui.messages[0];
        // A refusal never removes the data file.
        EXPECT_TRUE(PathExists(DataPath("pw " + c.name))) << c.what;
    }
    // The link's target, the plain file and the location folder all survive the refusals.
    EXPECT_TRUE(IsDirectory(home.Path("elsewhere")));
    EXPECT_TRUE(IsRegularFile(drive + "Plain"));
    EXPECT_TRUE(IsDirectory(drive + "Vault"));
}

TEST_F(DeleteAction, WithoutADataFileAsksForTheNameAndRemovesOnlyAfterYes) {
    struct Case {
        const char* what;
        std::string typed;
        std::vector<Answer> answers;
        bool removed;
        std::string message;
    };
    // With no data file a name is asked for: "TRAVEL" and "travel" both reach the Travel folder,
    // "nowhere" is reported as Nowhere, and a relative path is refused.
    const std::vector<Case> cases = {
        {"cancelled", "", {}, false, ""},
        {"a path", "../drive", {}, false, "\n\nERROR:  <../drive> FOLDER IS A LINK OR A MOUNT POINT !"},
        {"missing", "nowhere", {}, false, "\n\n<Nowhere> FOLDER DOESN'T EXIST ON "},
        {"answered No", "TRAVEL", {Answer::No}, false, "\nENCRYPTED FILES NOT FOUND."},
        {"answered Yes", "travel", {Answer::Yes}, true, "\nENCRYPTED FILES NOT FOUND."},
    };
    for (const Case& c : cases) {
        // The Travel folder is made before each case.
        Folder("drive/Travel");
        ui = {};
        ui.enterAnswers = {c.typed};
        ui.messageAnswers = {c.answers.begin(), c.answers.end()};
        // No data file was made for this password.
        Delete("pw without data file");
        EXPECT_EQ(ui.enterPrompts, std::vector<std::string>{"Enter name of folder to delete"}) << c.what;
        EXPECT_EQ(PathExists(drive + "Travel"), !c.removed) << c.what;
        if (c.message.empty()) {
            EXPECT_TRUE(ui.messages.empty()) << c.what;
        } else {
            ASSERT_EQ(ui.messages.size(), 1u) << c.what;
            EXPECT_EQ(ui.messages[0].rfind(c.message, 0), 0u) << c.what << ": " << ui.messages[0];
        }
        EXPECT_TRUE(KeysOf(st).FolderFileBase.empty()) << c.what;
    }
}

// With no file there is one warning and no question.
TEST_F(ManagerCommand, EraseAsksTwiceDeletesTheFileAndLocks) {
    ui.messageAnswers = {};
    ErasePasswordManager(st, ui, host);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\n\nWARNING:  PASSWORD MANAGER DATA DON'T EXIST !"});

    Write(ManagerPath(), ManagerSavedBytes(st, "G", Rows({{0, "pw", "Name"}})));
    ManagerOf(st) = Rows({{0, "pw", "Name"}});
    ProcessOf(st).ManagerUnlocked = true;
    MemoryOf(st).RememberedManagerPassword = "G";
    ui = {};
    // Yes then No: the second question stops the erase, so the file stays and the manager stays
    // unlocked.
    ui.messageAnswers = {Answer::Yes, Answer::No};
    ErasePasswordManager(st, ui, host);
    EXPECT_TRUE(PathExists(ManagerPath()));
    EXPECT_TRUE(ProcessOf(st).ManagerUnlocked);

    ui = {};
    // Yes to both: the file is gone, the rows are emptied, the manager is locked and its memory is
    // cleared.
    ui.messageAnswers = {Answer::Yes, Answer::Yes};
    ErasePasswordManager(st, ui, host);
    EXPECT_FALSE(PathExists(ManagerPath()));
    ExpectSameRows(ManagerOf(st), ManagerSlots{});
    EXPECT_FALSE(ProcessOf(st).ManagerUnlocked);
    EXPECT_TRUE(MemoryOf(st).RememberedManagerPassword.empty());
}

TEST_F(ManagerCommand, CreatingAFileLeavesNoneOrAWholeOneWhateverFails) {
    const std::string createQuestion = "\n\nDO YOU WANT TO CREATE A NEW PASSWORD MANAGER FILE ?";
    // The first lambda resets each run; the second runs the command and returns whether the only
    // message was the create question; the third requires the exact created bytes for a reported
    // run and no file at all otherwise.
    testing::FaultCase table{
        [&] {
            // Each run starts with no file, locked, and with no manager password.
            if (PathExists(ManagerPath())) UnlinkFile(ManagerPath());
            ProcessOf(st).ManagerUnlocked = false;
            KeysOf(st).ManagerPassword.clear();
            ui = {};
            ui.messageAnswers = {Answer::Yes};
            host.passwords = {"global", "global"};
        },
        [&] {
            Open();
            return ui.messages == std::vector<std::string>{createQuestion};
        },
        [&](const FaultRun& run) {
            if (run.reported) {
                EXPECT_EQ(Read(ManagerPath()), ManagerCreatedBytes(st, "global")) << run.row;
                return;
            }
            // "NOT UPDATED" only while no file was made; a look-up that fails is told, and asks nothing.
            EXPECT_FALSE(PathExists(ManagerPath())) << run.row;
            // A run that reached the create question shows it plus one more message; any other
            // failing run shows a single message.
            if (!ui.messages.empty() && ui.messages[0] == createQuestion)
                EXPECT_EQ(ui.messages.size(), 2u) << run.row;
            else
                EXPECT_EQ(ui.messages.size(), 1u) << run.row;
            // A failing run must leave no work file in the Windows dir.
            for (const std::string& name : NamesIn(PathsOf(st).WinDir))
                EXPECT_FALSE(IsWorkFileName(name)) << run.row;
        },
        // Once the new file has its name, it is created.
        "replace.renamed",
    };
    // The location's probe takes a folder it cannot make for one that is there; the file's own
    // write then answers for it, and check holds a success to the whole result.
    table.newerKinds = {{FaultKind::Status, testing::NoStep},
                        {FaultKind::MakeFolder, testing::AnyStep},
                        {FaultKind::RemoveFolder, testing::NoStep},
                        {FaultKind::Permissions, testing::NoStep},
                        {FaultKind::Bookkeeping, testing::NoStep}};
    testing::RunFaultTable(table);
}

}  // namespace
}  // namespace dorvane

namespace dorvane {
namespace {

// A data file that cannot be looked at is no missing one: the row's Delete never asks for a folder
// by name instead of reading the one its data file names.
TEST_F(DeleteAction, ADataFileThatCannotBeLookedAtIsNoMissingOne) {
    const std::string data = MakeDataFile("pw", "Holiday");
    Write(Folder("drive/Holiday") + "/photo", "bytes");
    for (const int error : {EIO, EACCES}) {
        SCOPED_TRACE(error);
        FaultPlan plan;
        // The first open fails, once with EIO and once with EACCES.
        plan.FailCall(FaultKind::Open, 1, error);
        ui = {};
        // No is queued for any delete question, so nothing is removed either way.
        ui.messageAnswers = {Answer::No};
        // A name is queued too, so if a prompt did appear it would be answered and the test would
        // see it in enterPrompts.
        ui.enterAnswers = {"Holiday"};
        {
            const testing::ScopedFaultPlan installed(plan);
            Delete("pw");
        }
        // The fault must have fired, yet no name was asked for, the folder keeps its file and the
        // data file remains.
        EXPECT_TRUE(plan.Fired());
        EXPECT_TRUE(ui.enterPrompts.empty()) << "asked for a folder by name";
        EXPECT_EQ(Read(drive + "Holiday/photo"), "bytes");
        EXPECT_TRUE(PathExists(data));
    }
}

}  // namespace
}  // namespace dorvane
