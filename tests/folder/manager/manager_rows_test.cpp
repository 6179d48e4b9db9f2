/*
 * Tests the password manager window's row operations against files on disk: adding a row from a
 * folder's data file, removing one, acting on a row, leaving the window, locking and ending the
 * session. The ManagerRows fixture puts the state into an unlocked manager under G, optionally
 * writes the matching file, and makes a session from that state; each test then drives one
 * operation through the scripted ui and host and checks messages, dialogs, session slots, state
 * and file bytes. The last tests inject faults and kill the process during saves, and require that
 * the file ends as the old or new version with no work files left after repair.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ManagerFixture.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/FolderState.h"
#include "core/state/ManagerSlots.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "passwords/MemoryRules.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"

namespace dorvane {
namespace {

using testing::FaultRun;
using testing::ManagerTest;
using testing::ProcessEnded;

// Fixture helpers shared by every row test; all of them use G as the manager's global password.
class ManagerRows : public ManagerTest {
  protected:
    // A manager unlocked under G over rows, its file holding them.
    ManagerSession Unlocked(const ManagerSlots& rows, bool withFile = true) {
        // State is filled first and the session is made from it last, so the session sees the
        // unlocked manager, password and rows.
        ProcessOf(st).ManagerUnlocked = true;
        KeysOf(st).ManagerPassword = "G";
        ManagerOf(st) = rows;
        // Passing withFile false leaves no manager file, for tests that need a save to write one
        // from nothing.
        if (withFile) Write(ManagerPath(), ManagerSavedBytes(st, "G", rows));
        return ManagerSessionFor(st);
    }
    // Counts names in WinDir that IsWorkFileName accepts; a failed, refused or killed save must
    // leave none behind.
    int WorkFilesLeft() const {
        int n = 0;
        for (const std::string& name : NamesIn(PathsOf(st).WinDir)) n += IsWorkFileName(name) ? 1 : 0;
        return n;
    }
    // The manager file as read back under G, with a failed read counted as a test failure.
    ManagerSlots OnDisk() {
        const ManagerReadResult read = ReadManagerFile(st, ManagerPath(), "G");
        EXPECT_EQ(read.Status, ManagerReadStatus::Ok);
        return read.Slots;
    }
};

// Each refused Add must leave the session's rows, ItemAdded and the manager file unchanged; the
// cases differ in whether a password dialog ran and which message followed.
TEST_F(ManagerRows, AddRefusals) {
    const ManagerSlots start = Rows({{0, "held pw", "Held"}});
    MakeDataFile("empty pw", "Empty");
    // The data file is overwritten with just the coded folder name, making it a folder file with
    // no content.
    Write(DataPath("empty pw"), CodeDirName("Empty"));
    MakeDataFile("wrong trailer", "Other", std::string("not the verifier"));
    // A length byte that points before the start of the file.
    Write(DataPath("short trailer"), CodeDirName("Short") + "x" + static_cast<char>(200));

    // dialogs is the number of password dialogs expected: zero when the row is refused before
    // asking.
    struct Case {
        const char* what;
        int row;
        std::string typed;
        std::string message;  // "" for none
        int dialogs;
    };
    const std::vector<Case> cases = {
        {"row in use", 0, "new pw", "\n\nFOLDER N\xB0 1  EXISTS ALREADY !   PRESS <REMOVE> COMMAND !", 0},
        {"cancelled", 2, "", "", 1},
        {"password of another row", 3, "held pw", "\n\nPAY ATTENTION !  LOOK AT FOLDER N\xB0 1 !", 1},
        {"no data file", 3, "no such folder",
         "\n\nERROR:  PASSWORD DOESN'T MATCH AN EXISTENT PRIVATE FOLDER FILE !", 1},
        {"empty folder", 3, "empty pw",
         "\n\nSORRY:  I CANNOT MANAGE PASSWORD OF EMPTY PRIVATE FOLDER FILES !", 1},
        {"trailer of no verifier", 4, "wrong trailer",
         "\n\nERROR: CORRUPTED FILE (PASSWORD CHECK IS MISSING) !", 1},
        {"trailer past the start", 4, "short trailer",
         "\n\nERROR: CORRUPTED FILE (PASSWORD CHECK IS MISSING) !", 1},
    };
    // Every case starts from a fresh unlocked session and a rewritten file, so one refusal cannot
    // affect the next.
    for (const Case& c : cases) {
        ManagerSession session = Unlocked(start);
        const std::string fileBefore = Read(ManagerPath());
        ui = {};
        host.events.clear();
        // The scripted host answers the password dialog with this text; the empty answer is the
        // cancelled case, which shows no message.
        host.passwords = {c.typed};
        EXPECT_FALSE(AddManagerRow(st, ui, host, session, c.row)) << c.what;
        EXPECT_EQ(host.Dialogs(), c.dialogs) << c.what;
        if (c.message.empty()) {
            EXPECT_TRUE(ui.messages.empty()) << c.what;
        } else {
            EXPECT_EQ(ui.messages, std::vector<std::string>{c.message}) << c.what;
        }
        ExpectSameRows(session.Slots, start);
        EXPECT_EQ(session.ItemAdded, 0) << c.what;
        EXPECT_EQ(Read(ManagerPath()), fileBefore) << c.what;
    }
    // Refusing the empty folder does not touch its data file.
    EXPECT_EQ(Read(DataPath("empty pw")), CodeDirName("Empty"));
}

// The data file is made read-only to show that Add only reads it and leaves its permissions alone.
TEST_F(ManagerRows, AddFillsTheRowFromAReadOnlyDataFileAndTheNextSaveWritesIt) {
    const std::string data = MakeDataFile("folder pw", "Holiday");
    ASSERT_EQ(::chmod(data.c_str(), 0400), 0);
    const std::string dataBytes = Read(data);
    ManagerSession session = Unlocked(Rows({{0, "held pw", "Held"}}));
    const std::string fileBefore = Read(ManagerPath());
    host.passwords = {"folder pw"};

    ASSERT_TRUE(AddManagerRow(st, ui, host, session, 4));
    EXPECT_TRUE(ui.messages.empty());
    // The first host event is the password dialog, whose title numbers rows from one: row 4
    // appears as 5.
    EXPECT_EQ(host.events.front(), "dialog Folder n\xB0 5|Enter password of Private Folder to add|2");
    EXPECT_EQ(session.Slots.ManagerFileBases[4], BaseOf("folder pw"));
    EXPECT_EQ(session.Slots.ManagerPasswords[4].view(), "folder pw");
    EXPECT_EQ(session.Slots.ManagerFolderNames[4], "Holiday");
    // ItemAdded of -1 marks that this showing's added row is not yet on disk.
    EXPECT_EQ(session.ItemAdded, -1);
    EXPECT_TRUE(ProcessOf(st).ReturnToMain);
    // Slot P holds the password now, and the countdown runs.
    EXPECT_EQ(MemoryOf(st).RememberedFolderPassword.view(), "folder pw");
    EXPECT_TRUE(host.Saw("timer on"));
    // The data file was only read.
    EXPECT_EQ(Read(data), dataBytes);
    struct stat info {};
    ASSERT_EQ(::stat(data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0400u);

    // The first Add of a showing is written by the next save, not at once.
    EXPECT_EQ(Read(ManagerPath()), fileBefore);
    // Leaving the window is what writes the added row.
    ManagerBack(st, ui, host, session);
    ExpectSameRows(OnDisk(), session.Slots);
}

// A data file shorter than three bytes makes Add delete it, show the closing box and end the
// process, seen here as the ProcessEnded exception.
TEST_F(ManagerRows, AddOnADataFileUnderThreeBytesEndsTheProgramAsBefore) {
    Write(DataPath("tiny pw"), "ab");
    ManagerSession session = Unlocked(Rows({{0, "held pw", "Held"}}));
    host.passwords = {"tiny pw"};
    EXPECT_THROW(AddManagerRow(st, ui, host, session, 1), ProcessEnded);
    EXPECT_FALSE(PathExists(DataPath("tiny pw")));
    EXPECT_EQ(ui.infoBoxes, std::vector<std::string>{"Dorvane|Now Dorvane will terminate. Run it again !"});
}

// Removing a row rewrites the file at once, after a yes to the confirmation question.
TEST_F(ManagerRows, RemoveKeepsTheOtherRowsByteForByte) {
    const ManagerSlots rows = Rows({{0, "pw a", "A"}, {2, "pw b", "B"}, {5, "pw c", "C"}});
    ManagerSession session = Unlocked(rows);
    const std::string before = Read(ManagerPath());
    ui.messageAnswers = {Answer::Yes};

    ASSERT_TRUE(RemoveManagerRow(st, ui, host, session, 2));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\n\nARE YOU SURE TO ERASE FOLDER N\xB0 3 SETTINGS ?"});
    // Row 2's three fields give way to one length 0; every other byte stays.
    ManagerSlots without = rows;
    without.ManagerFileBases[2].clear();
    without.ManagerPasswords[2].clear();
    without.ManagerFolderNames[2].clear();
    const std::string expected = ManagerSavedBytes(st, "G", without);
    EXPECT_EQ(Read(ManagerPath()), expected);
    const std::string rowB = ManagerSavedBytes(st, "G", Rows({{2, "pw b", "B"}}));
    const std::string empty = ManagerCreatedBytes(st, "G");
    // Removing row 2 shrinks the file by the same amount that one row adds over an empty file,
    // since both replace three fields with one zero length; so no other row was re-enciphered to a
    // different size.
    EXPECT_EQ(before.size() - expected.size(), rowB.size() - empty.size());
    ExpectSameRows(session.Slots, without);
}

// Removing an empty row is refused silently, and answering no after the one question changes
// neither file nor rows.
TEST_F(ManagerRows, RemoveAnsweredNoOrOnAnEmptyRowChangesNothing) {
    const ManagerSlots rows = Rows({{1, "pw", "Name"}});
    ManagerSession session = Unlocked(rows);
    const std::string before = Read(ManagerPath());

    EXPECT_FALSE(RemoveManagerRow(st, ui, host, session, 0));
    EXPECT_TRUE(ui.messages.empty());
    ui.messageAnswers = {Answer::No};
    EXPECT_FALSE(RemoveManagerRow(st, ui, host, session, 1));
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(Read(ManagerPath()), before);
    ExpectSameRows(session.Slots, rows);
}

// With no file on disk, a removal still succeeds and writes what remains.
TEST_F(ManagerRows, RemoveOnAMissingFileWritesTheRowsLeft) {
    ManagerSession session = Unlocked(Rows({{1, "pw one", "One"}, {4, "pw two", "Two"}}), false);
    ui.messageAnswers = {Answer::Yes};
    ASSERT_TRUE(RemoveManagerRow(st, ui, host, session, 4));
    ExpectSameRows(OnDisk(), Rows({{1, "pw one", "One"}}));
}

// Leaving with every row empty warns, deletes the file, locks the manager and forgets the
// remembered manager password, which is set here so its clearing shows.
TEST_F(ManagerRows, LeavingWithNoRowDeletesTheFileAndLocks) {
    ManagerSession session = Unlocked(Rows({{1, "pw", "Name"}}));
    MemoryOf(st).RememberedManagerPassword = "G";
    ui.messageAnswers = {Answer::Yes};
    ASSERT_TRUE(RemoveManagerRow(st, ui, host, session, 1));
    ManagerBack(st, ui, host, session);
    EXPECT_EQ(ui.messages.back(), "\n\nWARNING: Dorvane DOESN'T SAVE AN EMPTY PASSWORD MEMO FILE !");
    EXPECT_FALSE(PathExists(ManagerPath()));
    EXPECT_FALSE(ProcessOf(st).ManagerUnlocked);
    EXPECT_TRUE(MemoryOf(st).RememberedManagerPassword.empty());
}

// WinDir is made read-only, so any write attempted by leaving would fail and leave a message; the
// lack of one and the unchanged bytes show nothing was written.
TEST_F(ManagerRows, LeavingAfterNoChangeWritesNothing) {
    ManagerSession session = Unlocked(Rows({{1, "pw", "Name"}}));
    const std::string before = Read(ManagerPath());
    ASSERT_EQ(::chmod(PathsOf(st).WinDir.c_str(), 0500), 0);
    ManagerBack(st, ui, host, session);
    ::chmod(PathsOf(st).WinDir.c_str(), 0700);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Read(ManagerPath()), before);
    // Leaving without a row action leaves the folder action at None.
    EXPECT_EQ(FolderOf(st).ManagerAction, ManagerFolderAction::None);
}

// A row action succeeds only when the row is used and its data file exists and is large enough;
// then it loads that folder's keys and remembered password and returns true.
TEST_F(ManagerRows, RowActionsDeriveTheRowsKeysOrSayWhyNot) {
    MakeDataFile("pw ok", "Ready");
    // A 2-byte data file is below the three bytes the Add test needs; here the action fails
    // without a message or exception, and the file is deleted.
    Write(DataPath("pw tiny"), "xy");
    const ManagerSlots rows = Rows({{0, "pw ok", "Ready"}, {1, "pw gone", "Gone"}, {2, "pw tiny", "Tiny"}});

    struct Case {
        const char* what;
        int row;
        bool closes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"empty row", 5, false, "\n\nFOLDER N\xB0 6  DOESN'T EXIST !   PRESS <ADD> COMMAND !"},
        {"data file removed", 1, false,
         "\n\nMATCHING FOLDER FILE HAS BEEN REMOVED !   PRESS <REMOVE> COMMAND !"},
        {"data file of 2 bytes", 2, false, ""},
        {"ready", 0, true, ""},
    };
    for (const Case& c : cases) {
        ManagerSession session = Unlocked(rows);
        ui = {};
        host.events.clear();
        // The folder action, base name and remembered password are cleared before each case, so
        // what the case sets can be told apart.
        FolderOf(st).ManagerAction = ManagerFolderAction::None;
        KeysOf(st).FolderFileBase.clear();
        MemoryOf(st).RememberedFolderPassword.clear();
        EXPECT_EQ(ManagerRowAction(st, ui, host, session, c.row, ManagerFolderAction::OpenFolder), c.closes)
            << c.what;
        if (c.message.empty()) {
            EXPECT_TRUE(ui.messages.empty()) << c.what;
        } else {
            EXPECT_EQ(ui.messages, std::vector<std::string>{c.message}) << c.what;
        }
        // ReturnToMain is set whether or not the action goes ahead.
        EXPECT_TRUE(ProcessOf(st).ReturnToMain) << c.what;
        EXPECT_EQ(FolderOf(st).ManagerAction,
                  c.closes ? ManagerFolderAction::OpenFolder : ManagerFolderAction::None)
            << c.what;
        if (c.closes) {
            // The expected keys are derived independently from the row's password as a folder
            // password, and must match those now in the state.
            const KeyMaterial keys = *DeriveKeyMaterial(CipherOf(st), "pw ok", PasswordKindFolder);
            EXPECT_EQ(KeysOf(st).FolderFileBase, BaseOf("pw ok"));
            EXPECT_EQ(KeysOf(st).StrongVerifier.view(), keys.StrongVerifier.view());
            EXPECT_EQ(KeysOf(st).StrongKey.view(), keys.StrongKey.view());
            EXPECT_EQ(KeysOf(st).NormalKey.view(), keys.NormalKey.view());
            EXPECT_EQ(MemoryOf(st).RememberedFolderPassword.view(), "pw ok");
            EXPECT_TRUE(host.Saw("timer on"));
        } else {
            // A failed action loads nothing into the state.
            EXPECT_TRUE(KeysOf(st).FolderFileBase.empty()) << c.what;
            EXPECT_TRUE(MemoryOf(st).RememberedFolderPassword.empty()) << c.what;
        }
    }
    EXPECT_FALSE(PathExists(DataPath("pw tiny")));
    EXPECT_TRUE(PathExists(DataPath("pw ok")));
}

// Locking the manager while its window is open clears the state's rows and password but not the
// session's copy.
TEST_F(ManagerRows, ClearedMemoryLeavesTheWindowsCopyAndTakesNothingBack) {
    const ManagerSlots rows = Rows({{3, "pw", "Name"}});
    ManagerSession session = Unlocked(rows);
    MakeDataFile("added pw", "Added");
    host.passwords = {"added pw"};
    ASSERT_TRUE(AddManagerRow(st, ui, host, session, 0));

    LockPasswordManager(st);
    EXPECT_FALSE(ProcessOf(st).ManagerUnlocked);
    EXPECT_TRUE(KeysOf(st).ManagerPassword.empty());
    ExpectSameRows(ManagerOf(st), ManagerSlots{});

    // The window still saves what the user added, under the password it was opened with.
    ManagerBack(st, ui, host, session);
    ExpectSameRows(OnDisk(), session.Slots);
    EndManagerSession(st, session);
    EXPECT_FALSE(ProcessOf(st).ManagerUnlocked);
    EXPECT_TRUE(KeysOf(st).ManagerPassword.empty());
    ExpectSameRows(ManagerOf(st), ManagerSlots{});
}

// While the state is still unlocked, ending the session hands its rows, including the one just
// added, back to the state.
TEST_F(ManagerRows, ClosedSessionGivesItsRowsBackWhileUnlocked) {
    ManagerSession session = Unlocked(Rows({{3, "pw", "Name"}}));
    MakeDataFile("added pw", "Added");
    host.passwords = {"added pw"};
    ASSERT_TRUE(AddManagerRow(st, ui, host, session, 0));
    const ManagerSlots shown = session.Slots;
    EndManagerSession(st, session);
    ExpectSameRows(ManagerOf(st), shown);
    EXPECT_EQ(KeysOf(st).ManagerPassword.view(), "G");
}

// An update of the file looks nothing up and makes, removes or sets the permissions of no folder,
// and no record of ours is part of it: any such failure must be reported.
std::vector<testing::NewerKindRows> UpdateReportsEveryNewerKind() {
    // Every kind is paired with testing::NoStep, and both save tables below take this same list,
    // so Remove and the save after Add are held to the same faults.
    return {{FaultKind::Status, testing::NoStep},
            {FaultKind::MakeFolder, testing::NoStep},
            {FaultKind::RemoveFolder, testing::NoStep},
            {FaultKind::Permissions, testing::NoStep},
            {FaultKind::Bookkeeping, testing::NoStep}};
}

// Each run injects one fault into a removal and requires the file to hold exactly the old or the
// new bytes, with no work file left.
TEST_F(ManagerRows, RemoveLeavesTheFileBeforeOrAfterWhateverFails) {
    const ManagerSlots rows = Rows({{0, "pw a", "A"}, {6, "pw b", "B"}});
    ManagerSlots without = rows;
    without.ManagerFileBases[6].clear();
    without.ManagerPasswords[6].clear();
    without.ManagerFolderNames[6].clear();
    const std::string before = ManagerSavedBytes(st, "G", rows);
    const std::string after = ManagerSavedBytes(st, "G", without);
    ManagerSession session;
    bool removed = false;
    testing::FaultCase table{
        [&] {
            // Each run starts over with a fresh session and file and one yes answer for the
            // confirmation.
            session = Unlocked(rows);
            ui = {};
            ui.messageAnswers = {Answer::Yes};
        },
        [&] {
            // The removal's return value is what the table takes as whether the update was
            // reported as done.
            removed = RemoveManagerRow(st, ui, host, session, 6);
            return removed;
        },
        [&](const FaultRun& run) {
            EXPECT_EQ(WorkFilesLeft(), 0) << run.row;
            const std::string now = Read(ManagerPath());
            if (run.reported) {
                // A reported removal must have written exactly the file without row 6 and dropped
                // the row from the session too.
                EXPECT_EQ(now, after) << run.row;
                ExpectSameRows(session.Slots, without);
                return;
            }
            // "NOT UPDATED" only while it is true: a folder flush that fails once the new bytes
            // took the file's place is no failure of the update.
            EXPECT_EQ(now, before) << run.row;
            // The window keeps the row, so that nothing it shows is lost.
            ExpectSameRows(session.Slots, rows);
            // The first message is the erase question, the second the failure report.
            ASSERT_EQ(ui.messages.size(), 2u) << run.row;
            EXPECT_EQ(ui.messages[1].rfind("\n\nPASSWORD MANAGER NOT UPDATED:  ", 0), 0u) << run.row;
        },
        // Once the new bytes have the file's name, the update stands.
        "replace.renamed",
    };
    table.newerKinds = UpdateReportsEveryNewerKind();
    testing::RunFaultTable(table);
}

// As above, but the fault hits the save made when leaving after an Add.
TEST_F(ManagerRows, SaveAfterAddLeavesTheFileBeforeOrAfterWhateverFails) {
    const ManagerSlots rows = Rows({{0, "pw a", "A"}});
    const ManagerSlots added = Rows({{0, "pw a", "A"}, {1, "pw b", "B"}});
    const std::string before = ManagerSavedBytes(st, "G", rows);
    const std::string after = ManagerSavedBytes(st, "G", added);
    ManagerSession session;
    testing::FaultCase table{
        [&] {
            session = Unlocked(rows);
            // The session shows row 1 added and ItemAdded -1, as after an Add, while the file
            // still holds the old rows.
            session.Slots = added;
            session.ItemAdded = -1;
            ui = {};
        },
        [&] {
            ManagerBack(st, ui, host, session);
            // Leaving the window reports any failure as a message, so no message means the save
            // went through.
            return ui.messages.empty();
        },
        [&](const FaultRun& run) {
            EXPECT_EQ(WorkFilesLeft(), 0) << run.row;
            const std::string now = Read(ManagerPath());
            if (run.reported) {
                EXPECT_EQ(now, after) << run.row;
                return;
            }
            EXPECT_EQ(now, before) << run.row;
            // Unlike Remove there is no confirmation question, so the failure report is the only
            // message.
            ASSERT_EQ(ui.messages.size(), 1u) << run.row;
            EXPECT_EQ(ui.messages[0].rfind("\n\nPASSWORD MANAGER NOT UPDATED:  ", 0), 0u) << run.row;
        },
        // Once the new bytes have the file's name, the update stands.
        "replace.renamed",
    };
    table.newerKinds = UpdateReportsEveryNewerKind();
    testing::RunFaultTable(table);
}

// Killed anywhere in a save, the file is the one before or the one after, and after the next start
// nothing of the save is left beside it.
TEST_F(ManagerRows, ASaveKilledAnywhereLeavesTheFileBeforeOrAfterAndNothingElse) {
    // Kills a child at every listed step of a save and then at timed moments, each time checking
    // the state after a repair run.
    const ManagerSlots rows = Rows({{0, "pw a", "A"}});
    const ManagerSlots added = Rows({{0, "pw a", "A"}, {1, "pw b", "B"}});
    const std::string before = ManagerSavedBytes(st, "G", rows);
    const std::string after = ManagerSavedBytes(st, "G", added);
    ManagerSession session;
    const auto prepare = [&] {
        session = Unlocked(rows);
        session.Slots = added;
        session.ItemAdded = -1;
        ui = {};
    };
    const auto save = [&] { ManagerBack(st, ui, host, session); };
    // Each check first runs the repair step with a fresh scripted ui; afterwards the file must be
    // one of the two versions, no work file may remain and the repair must show no message.
    const auto expectWhole = [&](const std::string& what) {
        testing::ScriptedUi next;
        RepairAfterInterruption(st, next);
        const std::string now = Read(ManagerPath());
        EXPECT_TRUE(now == before || now == after) << what;
        EXPECT_EQ(WorkFilesLeft(), 0) << what;
        EXPECT_TRUE(next.messages.empty()) << what;
    };
    prepare();
    // Records the named kill points the save passes through; steps are numbered from 1 when
    // killing at one of them.
    const std::vector<std::string> steps = testing::KillPointsOf(save);
    ASSERT_FALSE(steps.empty());
    for (std::size_t step = 1; step <= steps.size(); ++step) {
        prepare();
        ASSERT_EQ(testing::RunKilledAtStep(static_cast<int>(step), save), testing::ChildEnd::Killed)
            << steps[step - 1];
        expectWhole(steps[step - 1]);
    }
    prepare();
    // The timed runs draw their kill delays from moments built on the measured length of one whole
    // save.
    testing::KillMoments moments(41, testing::TimeOfRun(save));
    testing::KillTally tally{"password manager save"};
    for (int run = 0; run < testing::KillRunCount(15); ++run) {
        prepare();
        const testing::ChildEnd end = testing::RunKilledAfter(moments.Next(), save);
        // A timed run may be killed or finish, but the save must never end in an exception.
        ASSERT_NE(end, testing::ChildEnd::Threw);
        // Work files are counted before the repair, so the tally records how often a kill left
        // them behind for repair to clear.
        tally.Count(end, WorkFilesLeft() > 0);
        expectWhole("run " + std::to_string(run));
    }
}

}  // namespace
}  // namespace dorvane
