/*
 * Tests the password memo operations: opening from the menu, opening from the password dialog as a
 * picker, changing the memo password, erasing, and the rules applied when the memo window closes.
 * A fixture stands in for the host, which records events in order, supplies typed passwords and
 * keeps the window key. It also stands in for the UI, which queues yes/no answers and counts
 * messages, beeps and wait texts. Each test writes memo and backup files into the window
 * directory, drives one operation through st, ui and host, then checks the files on disk, the
 * events seen and what State still remembers. MemoCloseTest opens a saved memo in its SetUp so
 * close rules start from a live session, and MemoBackupRuleTest checks when a save moves the old
 * memo into the backup.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "MemoFixture.h"
#include "core/Messages.h"
#include "core/Packing.h"
#include "core/State.h"
#include "passwords/MemoFile.h"
#include "passwords/MemoOperations.h"
#include "passwords/MemoWindowRules.h"
#include "platform/FaultPlan.h"
#include "support/FaultTable.h"

namespace dorvane {
namespace {

using testing::MemoKey;

// Time stamp suffix every expected log line ends with, before its CRLF; it has to match the clock
// the fixture provides.
constexpr const char* Tail = "    Date: 03-07-2005  -  Time: 14:05:09";

// Fixture shared by the open, change, erase and close tests; its helpers rewrite the memo, backup
// and log files so each test starts from known bytes.
class MemoOperationsTest : public testing::MemoTest {
  protected:
    // Starts every test as if the memo menu were used from the main window, with logging on.
    void SetUp() override {
        MemoTest::SetUp();
        // The menu source decides whether the main window is hidden and shown again, which the
        // event checks below rely on.
        st.Dialog.MemoMenuSource = MemoMenu::MainWindow;
        st.Settings.LogFileOn = true;
        // An empty log lets Log() compare the whole file, so each check sees only the attempts
        // made in its own test.
        Write(InWinDir("(abcdefgh).log"), "");
        // Sentinel contents checked after damaged memos are opened, to show that reading a memo
        // never rewrites the settings file.
        Write(InWinDir("Dorvane.ini"), "settings");
    }

    // A memo saved under password with one used record, and a backup beside it.
    void SaveMemo(const std::string& password, const std::string& firstPassword = "secret one") {
        // Slot 0 and slot 7 are filled so tests can see both the first record and a later one come
        // back after a round trip.
        MemoRecords r;
        r.MemoPasswords[0] = firstPassword;
        r.MemoAccounts[0] = "me@home";
        r.MemoDescriptions[7] = "the eighth";
        // The bytes are built with the key derived from password, so only that same password typed
        // into Open reads them back.
        Write(MemoPath(), MemoSavedBytes(st, MemoKey(password), r));
        // The backup holds plain text, not a memo, so any rotation into the backup shows up as a
        // changed file.
        Write(BackupPath(), "the previous save");
    }

    std::string Log() { return Read(InWinDir("(abcdefgh).log")); }

    // Replaces both queues on every call: typed passwords feed the password dialogs in order,
    // answers feed the yes/no questions in order, and nothing left over from an earlier call is
    // consumed.
    void Open(std::initializer_list<std::string> typed, std::initializer_list<Answer> answers = {}) {
        host.passwords.assign(typed.begin(), typed.end());
        ui.messageAnswers.assign(answers.begin(), answers.end());
        OpenPasswordMemo(st, ui, host);
    }
};

// A good password hides the main window first, reads the records, remembers the key and starts the
// countdown with the memo window shown.
TEST_F(MemoOperationsTest, OpenReadsTheRecordsAndShowsTheWindowUnderTheCountdown) {
    SaveMemo("right");
    // A nonzero count shows that opening restarts the countdown at zero.
    st.Memory.MemoryElapsed = 12;
    Open({"right"});

    EXPECT_EQ(host.events.front(), "hide main");
    EXPECT_TRUE(host.Saw("dialog Open Memo|Password|2"));
    EXPECT_TRUE(host.Saw("window"));
    EXPECT_TRUE(host.Saw("timer on"));
    EXPECT_FALSE(host.Saw("show main"));  // the memo window brings it back when it closes
    EXPECT_EQ(host.windowKey, MemoKey("right"));
    EXPECT_EQ(st.Memo.MemoPasswords[0], "secret one");
    EXPECT_EQ(st.Memo.MemoAccounts[0], "me@home");
    EXPECT_EQ(st.Memo.MemoDescriptions[7], "the eighth");
    EXPECT_EQ(st.Memory.RememberedMemoPassword, MemoKey("right"));
    EXPECT_TRUE(st.Memo.MemoOpen);
    EXPECT_TRUE(st.Memory.MemoryInUse);
    EXPECT_TRUE(st.Memory.MemoryTimerRunning);
    EXPECT_EQ(st.Memory.MemoryElapsed, 0);
    EXPECT_EQ(st.Dialog.PasswordIsNew, false);
    // One wait text that is hidden again, plus a file-work depth back at zero, show the begin and
    // end calls stay balanced.
    EXPECT_EQ(ui.waitTexts, std::vector<std::string>{"Reading Memo. Wait....."});
    EXPECT_FALSE(ui.waitShown);
    EXPECT_EQ(host.fileWorkDepth, 0);
    EXPECT_TRUE(ui.messages.empty());

    // Open again while it counts as open: no question, slot M is the key.
    host.events.clear();
    // Clearing a record proves the second open rereads the file with the remembered key instead of
    // reusing what is in memory.
    st.Memo.MemoPasswords[0].clear();
    Open({});
    EXPECT_FALSE(host.Saw("dialog Open Memo|Password|2"));
    EXPECT_EQ(st.Memo.MemoPasswords[0], "secret one");
    EXPECT_EQ(host.windowKey, MemoKey("right"));
}

// The open flag alone is not enough: without a remembered key the password dialog comes back.
TEST_F(MemoOperationsTest, AnOpenFlagWithAnEmptySlotAsksAgain) {
    SaveMemo("right");
    st.Memo.MemoOpen = true;  // left behind while slot M went empty
    Open({"right"});
    EXPECT_TRUE(host.Saw("dialog Open Memo|Password|2"));
    EXPECT_TRUE(host.Saw("window"));
    EXPECT_EQ(st.Memo.MemoPasswords[0], "secret one");
}

// An empty typed password acts as Cancel, and the exact event order shows the main window and its
// icon come back right after the dialog.
TEST_F(MemoOperationsTest, CancelOrNoNewMemoRestoresTheMainWindowAndForgets) {
    SaveMemo("right");
    // A leftover record from an earlier session must be wiped by the cancel.
    st.Memo.MemoPasswords[5] = "stale";
    Open({""});
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"hide main", "dialog Open Memo|Password|2", "show main", "icon"}));
    EXPECT_EQ(st.Memo.MemoPasswords[5], "");
    EXPECT_EQ(st.Memory.RememberedMemoPassword, "");
    EXPECT_TRUE(ui.messages.empty());

    // Without a memo file a typed password leads to the create question, and No restores the main
    // window with nothing created.
    UnlinkFile(MemoPath());
    host.events.clear();
    Open({"new one"}, {Answer::No});
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\n\nDO YOU WANT TO CREATE A NEW PASSWORD MEMO ?"});
    EXPECT_EQ(ui.messageButtons, std::vector<MessageButtonSet>{MessageButtonSet::YesNo});
    EXPECT_TRUE(host.Saw("show main"));
    EXPECT_EQ(st.Memory.RememberedMemoPassword, "");
    EXPECT_FALSE(PathExists(MemoPath()));

    // A question closed without an answer is No as well.
    Open({"new one"}, {});
    EXPECT_FALSE(PathExists(MemoPath()));
}

// Creating a memo asks for the password twice; a mismatch beeps and reports a wrong password, and
// no file is written.
TEST_F(MemoOperationsTest, NewMemoIsCreatedOnlyWhenTheConfirmationMatches) {
    Open({"first", "other"}, {Answer::Yes});
    EXPECT_TRUE(host.Saw("dialog New Memo|Confirm password|2"));
    EXPECT_EQ(ui.messages.back(), "\n\nWRONG MEMO PASSWORD !");
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_FALSE(PathExists(MemoPath()));
    EXPECT_EQ(st.Memory.RememberedMemoPassword, "");
    EXPECT_FALSE(host.Saw("window"));

    // An empty confirmation cancels silently: no file, no remembered key.
    Open({"first", ""}, {Answer::Yes});
    EXPECT_FALSE(PathExists(MemoPath()));
    EXPECT_EQ(st.Memory.RememberedMemoPassword, "");

    Open({"first", "first"}, {Answer::Yes});
    EXPECT_EQ(Read(MemoPath()), MemoCreatedBytes(st, MemoKey("first")));
    // Creating writes no backup; SaveMemo was not called here, so none existed before.
    EXPECT_FALSE(PathExists(BackupPath()));
    EXPECT_TRUE(host.Saw("window"));
    EXPECT_TRUE(st.Memo.MemoOpen);
    EXPECT_EQ(st.Memory.RememberedMemoPassword, MemoKey("first"));
}

// A wrong password is logged and the memo key forgotten, while the other remembered password keeps
// MemoryInUse true.
TEST_F(MemoOperationsTest, WrongPasswordIsLoggedAndForgotten) {
    SaveMemo("right");
    st.Memory.RememberedFilePassword = "file";
    st.Memory.MemoryInUse = true;
    Open({"wrong"});
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\n\nWRONG MEMO PASSWORD !"});
    EXPECT_EQ(ui.beeps, 1);
    // The log line is the padded attempt label, then Tail, then CRLF.
    EXPECT_EQ(Log(), "ATTEMPT OPENING PASSWORD MEMO    " + std::string(Tail) + "\r\n");
    EXPECT_EQ(st.Memory.RememberedMemoPassword, "");
    EXPECT_FALSE(st.Memo.MemoOpen);
    EXPECT_TRUE(st.Memory.MemoryInUse);  // the file password is still remembered
    EXPECT_TRUE(host.Saw("show main"));
    EXPECT_FALSE(host.Saw("window"));
    EXPECT_FALSE(ui.waitShown);
    EXPECT_EQ(host.fileWorkDepth, 0);

    // The memo counted as open, but its file now has another password: asked again next time.
    SaveMemo("changed elsewhere");
    st.Memo.MemoOpen = true;
    st.Memory.RememberedMemoPassword = MemoKey("right");
    // No password is queued: the remembered key is tried, fails, and the open flag is dropped, so
    // the following open asks again.
    Open({});
    EXPECT_FALSE(st.Memo.MemoOpen);
    host.events.clear();
    Open({"changed elsewhere"});
    EXPECT_TRUE(host.Saw("window"));
}

// Two kinds of damage: a header with the wrong name prefix counts as corrupt, and a correct header
// followed by a zero four-byte length counts as empty.
TEST_F(MemoOperationsTest, CorruptOrEmptyFileIsSetAsideWithItsMessage) {
    const struct {
        const char* name;
        std::string bytes;
        std::string fromMenu;
        std::string fromDialog;
    } cases[] = {
        {"corrupt", "Someone_V07.01_whatever",
         "\nDorvane HAS FOUND A CORRUPT MEMO FILE !\nIT IS SET ASIDE AS " + InWinDir("Dorvane.mem.bad") +
             " !\n\n"
             "OPEN AGAIN PASSWORD MEMO !",
         "\n\nDorvane HAS FOUND A CORRUPT MEMO FILE !\nIT IS SET ASIDE AS " + InWinDir("Dorvane.mem.bad1") +
             " !"},
        {"empty", "Dorvane_V07.01_" + LongToStr4(0),
         "\nDorvane HAS FOUND AN EMPTY MEMO FILE !\nIT IS SET ASIDE AS " + InWinDir("Dorvane.mem.bad") +
             " !\n\n"
             "OPEN AGAIN PASSWORD MEMO !",
         "\n\nDorvane HAS FOUND AN EMPTY MEMO FILE !\nIT IS SET ASIDE AS " + InWinDir("Dorvane.mem.bad1") +
             " !"},
    };
    // Each case is opened first from the menu, whose message ends with advice to open again, then
    // from the password dialog, whose message starts with two line feeds and gives no advice.
    for (const auto& c : cases) {
        // Asides left by the previous case are removed so the first set-aside lands on the plain
        // .bad name again.
        for (const char* aside : {"Dorvane.mem.bad", "Dorvane.mem.bad1"})
            if (PathExists(InWinDir(aside))) UnlinkFile(InWinDir(aside));
        Write(MemoPath(), c.bytes);
        Write(BackupPath(), "backup");
        ui = {};
        // A remembered folder password keeps MemoryInUse true after the memo key is forgotten.
        st.Memory.RememberedFolderPassword = "folder";
        Open({"any"});
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.fromMenu}) << c.name;
        EXPECT_FALSE(PathExists(MemoPath())) << c.name;
        EXPECT_EQ(Read(InWinDir("Dorvane.mem.bad")), c.bytes) << c.name;
        EXPECT_EQ(Read(BackupPath()), "backup") << c.name;
        EXPECT_EQ(st.Memory.RememberedMemoPassword, "") << c.name;
        EXPECT_TRUE(st.Memory.MemoryInUse) << c.name;  // the folder password is still there

        // A second damaged memo keeps the first one's aside intact.
        Write(MemoPath(), c.bytes + "2");
        ui = {};
        ui.enterAnswers = {"any"};
        host.events.clear();
        // The dialog route returns the picked text, which is empty whenever the memo cannot be
        // read.
        EXPECT_EQ(OpenMemoFromPassword(st, ui, host), "") << c.name;
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.fromDialog}) << c.name;
        EXPECT_FALSE(PathExists(MemoPath())) << c.name;
        EXPECT_EQ(Read(InWinDir("Dorvane.mem.bad")), c.bytes) << c.name;
        EXPECT_EQ(Read(InWinDir("Dorvane.mem.bad1")), c.bytes + "2") << c.name;
        // The dialog route unlocks and ends by restoring the icon, even on failure.
        EXPECT_EQ(host.events.back(), "icon");
        EXPECT_TRUE(host.Saw("unlock"));
    }
}

TEST_F(MemoOperationsTest, DamagedFileThatCannotBeSetAsideStaysWithItsMessage) {
    // A memo name at the file system's length limit leaves no room for the suffix.
    st.Paths.PasswordMemoFile = InWinDir(std::string(252, 'm'));
    Write(MemoPath(), "Someone_V07.01_whatever");
    Open({"any"});
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{
                  "\nMEMO FILE IS DAMAGED !\n\nIT COULD NOT BE SET ASIDE:  BAD FILE NAME OR NUMBER !"});
    // The damaged file stays exactly where and as it was.
    EXPECT_EQ(Read(MemoPath()), "Someone_V07.01_whatever");
    EXPECT_EQ(st.Memory.RememberedMemoPassword, "");
    EXPECT_FALSE(host.Saw("window"));
}

// A memo that cannot be looked at is no missing memo: no new one is offered over it. The read that
// follows finds it, or says what fails.
TEST_F(MemoOperationsTest, AMemoThatCannotBeOpenedIsNeverReplacedByANewOne) {
    // Open errors are injected on the first call, or on the first two calls, for two different
    // errno values.
    SaveMemo("right");
    const std::string saved = Read(MemoPath());
    for (const int error : {EIO, EACCES}) {
        for (const long failedOpens : {1, 2}) {
            SCOPED_TRACE(std::to_string(error) + " " + std::to_string(failedOpens));
            FaultPlan plan;
            // Opens 1 through failedOpens fail with the given errno; any later open succeeds.
            for (long n = 1; n <= failedOpens; ++n) plan.FailCall(FaultKind::Open, n, error);
            ui = {};
            host.events.clear();
            {
                // The plan is installed only inside this block, so the file reads in the checks
                // below are not failed.
                const testing::ScopedFaultPlan installed(plan);
                // Two matching passwords and two Yes answers are queued, so if a new memo were
                // offered over the existing one it would be created and the byte comparison below
                // would fail.
                Open({"right", "right"}, {Answer::Yes, Answer::Yes});
            }
            EXPECT_EQ(Read(MemoPath()), saved);
            EXPECT_EQ(Read(BackupPath()), "the previous save");
            for (const std::string& message : ui.messages)
                EXPECT_EQ(message.find("CREATE A NEW PASSWORD MEMO"), std::string::npos) << message;
            // With one failed open the existence check fails but the read succeeds, so the window
            // opens; with two the read fails too and exactly one message is shown.
            if (failedOpens == 1) {
                EXPECT_TRUE(ui.messages.empty());
                EXPECT_TRUE(host.Saw("window"));
                EXPECT_EQ(st.Memo.MemoPasswords[0], "secret one");
            } else {
                EXPECT_EQ(ui.messages.size(), 1u);
                EXPECT_FALSE(host.Saw("window"));
            }
            // Resets the open state so the next case asks for the password again.
            st.Memo.MemoOpen = false;
            st.Memory.RememberedMemoPassword.clear();
        }
    }
}

// Damage after the header never throws, never touches the settings file or the backup, and either
// leaves the memo as it was or sets it aside as empty.
TEST_F(MemoOperationsTest, DamagedFileIsKeptAndNeverEndsTheProgram) {
    SaveMemo("right");
    const std::string good = Read(MemoPath());
    // The header is the first 15 bytes, and bytes 15 to 18 hold a four-byte length; setting that
    // length to FF FF FF FF gives a huge value.
    std::vector<std::pair<std::string, std::string>> files = {
        {"truncated in a field", good.substr(0, good.size() - 40)},
        {"digest length FF FF FF FF", good.substr(0, 15) + "\xff\xff\xff\xff" + good.substr(19)},
        {"newer version", "Dorvane_V09.00_" + good.substr(15)},
    };
    // Every byte flipped in turn, beyond the header (whose damage deletes the file as corrupt).
    for (std::size_t i = 15; i < good.size(); i += 3) {
        // XOR with 0x20 changes one bit of every third byte from offset 15 to the end.
        std::string flipped = good;
        flipped[i] = static_cast<char>(flipped[i] ^ 0x20);
        files.emplace_back("flipped byte " + std::to_string(i), flipped);
    }
    for (const auto& [name, bytes] : files) {
        Write(MemoPath(), bytes);
        ui = {};
        EXPECT_NO_THROW(Open({"right"})) << name;
        EXPECT_EQ(Read(InWinDir("Dorvane.ini")), "settings") << name;
        EXPECT_EQ(Read(BackupPath()), "the previous save") << name;
        // A file left in place must not have been rewritten.
        if (PathExists(MemoPath())) {
            EXPECT_EQ(Read(MemoPath()), bytes) << name;
        } else {
            // Only a digest length of 0, read from the damage, moves the file, and keeps it.
            ASSERT_EQ(ui.messages.size(), 1u) << name;
            // Only a flip that makes the length read as 0 gives the empty-file message, and the
            // file is moved aside, not lost.
            EXPECT_NE(ui.messages[0].find("DELETED AN EMPTY MEMO FILE"), std::string::npos) << name;
            EXPECT_EQ(Read(InWinDir("Dorvane.mem.bad")), bytes) << name;
            // Removed so the next case that moves a file finds the .bad name free again.
            UnlinkFile(InWinDir("Dorvane.mem.bad"));
        }
    }

    // The truncated file from the first case, opened again, reports damage and points to the
    // backup file.
    Write(MemoPath(), files[0].second);
    ui = {};
    host.events.clear();
    Open({"right"});
    EXPECT_EQ(ui.messages, std::vector<std::string>{
                               "\nMEMO FILE IS DAMAGED !\n\nTHE PREVIOUS SAVE IS KEPT IN Dorvane.mbk !"});
    EXPECT_EQ(st.Memory.RememberedMemoPassword, "");
    EXPECT_FALSE(host.Saw("window"));

    // A version newer than the one supported gets the message asking for a newer program.
    Write(MemoPath(), files[2].second);
    ui = {};
    Open({"right"});
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{
                  "\n\nDorvane ISN'T ABLE TO MANAGE A FILE.\n\nDOWNLOAD THE LAST Dorvane VERSION !"});
}

// For each password kind the picker's chosen text goes into the matching remembered slot; the memo
// kind has no slot, so nothing is filled.
TEST_F(MemoOperationsTest, PickFromThePasswordDialogFillsTheSlotOfItsKind) {
    SaveMemo("right");
    const struct {
        PasswordKindCode kind;
        // Pointer to the Memory member the picked text should reach, or null for the memo kind.
        SecretBytes Memory::*slot;
    } kinds[] = {
        {PasswordKindFile, &Memory::RememberedFilePassword},
        {PasswordKindFolder, &Memory::RememberedFolderPassword},
        {PasswordKindManager, &Memory::RememberedManagerPassword},
        {PasswordKindMemo, nullptr},
    };
    for (const auto& k : kinds) {
        // Memory is emptied each time so the sum below sees only the slot this kind fills.
        st.Memory = {};
        st.Memo.MemoOpen = false;
        st.Dialog.PasswordKind = k.kind;
        ui = {};
        ui.enterAnswers = {"right"};
        host.events.clear();
        // Runs while the picker is shown: it checks the records are loaded, then plays the user's
        // pick by setting the transfer text.
        host.inPicker = [&] {
            EXPECT_TRUE(st.Memo.MemoWindowShown);
            EXPECT_EQ(st.Memo.MemoPasswords[0], "secret one");
            st.Dialog.MemoryTransferText = "secret one";
        };
        EXPECT_EQ(OpenMemoFromPassword(st, ui, host), "secret one") << k.kind;
        EXPECT_EQ(ui.enterPrompts, std::vector<std::string>{"Password memo password"});
        EXPECT_EQ(host.events.front(), "lock");
        EXPECT_TRUE(host.Saw("picker"));
        // The picker route never starts the countdown.
        EXPECT_FALSE(host.Saw("timer on"));
        if (k.slot) {
            EXPECT_EQ(st.Memory.*(k.slot), "secret one") << k.kind;
        }
        // The three slots joined equal the picked text only when exactly one of them holds it, and
        // are empty for the memo kind.
        EXPECT_EQ(st.Memory.RememberedFilePassword + st.Memory.RememberedFolderPassword +
                      st.Memory.RememberedManagerPassword,
                  k.slot ? "secret one" : "")
            << k.kind;
        EXPECT_EQ(st.Memory.RememberedMemoPassword, MemoKey("right"));
        EXPECT_TRUE(st.Memo.MemoOpen);
        // The transfer text is cleared once it has been returned.
        EXPECT_EQ(st.Dialog.MemoryTransferText, "");
        // The picker gone, its records go too.
        EXPECT_FALSE(AnyRecordUsed(st.Memo)) << k.kind;
        EXPECT_FALSE(st.Memo.MemoWindowShown) << k.kind;
    }

    // Open already: no question. Nothing picked: nothing passed on.
    ui = {};
    host.inPicker = nullptr;
    st.Memory.RememberedFolderPassword.clear();
    st.Dialog.PasswordKind = PasswordKindFolder;
    EXPECT_EQ(OpenMemoFromPassword(st, ui, host), "");
    EXPECT_TRUE(ui.enterPrompts.empty());
    EXPECT_EQ(st.Memory.RememberedFolderPassword, "");
}

// Text over 32 characters is refused without a beep, a disallowed character with a beep, and a
// wrong password with a beep and a log line.
TEST_F(MemoOperationsTest, PickRefusesWhatThePasswordRulesRefuse) {
    SaveMemo("right");
    const struct {
        std::string typed;
        std::string message;
        int beeps;
    } cases[] = {
        {std::string(33, 'x'), "\n\nSORRY:  MAX. 32 CHARACTERS !", 0},
        {"tab\there",
         "\nYOU HAVE TYPED A CHARACTER THAT IS NOT ALLOWED IN Dorvane PASSWORD NAME !\n\nCHANGE PASSWORD !",
         1},
        {"high \xe0",
         "\nYOU HAVE TYPED A CHARACTER THAT IS NOT ALLOWED IN Dorvane PASSWORD NAME !\n\nCHANGE PASSWORD !",
         1},
        {"wrong", "\n\nWRONG MEMO PASSWORD !", 1},
    };
    for (const auto& c : cases) {
        ui = {};
        ui.enterAnswers = {c.typed};
        host.events.clear();
        // Every refusal returns empty, never reaches the picker, and pairs the lock with an
        // unlock.
        EXPECT_EQ(OpenMemoFromPassword(st, ui, host), "");
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message}) << c.typed;
        EXPECT_EQ(ui.beeps, c.beeps) << c.typed;
        EXPECT_FALSE(host.Saw("picker"));
        EXPECT_EQ(host.events.front(), "lock");
        EXPECT_TRUE(host.Saw("unlock"));
        EXPECT_EQ(st.Memory.RememberedMemoPassword, "");
    }
    // Exactly one log line: only the wrong password is logged, since rule violations are refused
    // before the file is read.
    EXPECT_EQ(Log(), "ATTEMPT OPENING PASSWORD MEMO    " + std::string(Tail) + "\r\n");
}

// Changing the password rereads the memo with the old key and rewrites it under the new one,
// leaving the backup as it was and forgetting the memo.
TEST_F(MemoOperationsTest, ChangeOfPasswordRekeysTheMemoAndLeavesTheBackup) {
    SaveMemo("old");
    const std::string backup = Read(BackupPath());
    st.Memory.RememberedMemoPassword = MemoKey("old");
    st.Memo.MemoOpen = true;
    // Consumed in order: the current password, then the new one.
    host.passwords = {"old", "new"};
    ChangeMemoPassword(st, ui, host);

    EXPECT_TRUE(host.Saw("dialog Change password of Memo|Current password|2"));
    EXPECT_TRUE(host.Saw("dialog Change password of Memo|New password|1"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.waitTexts, std::vector<std::string>{"Changing password. Wait....."});
    EXPECT_EQ(Read(BackupPath()), backup);
    // The new key reads the records back, and the old key now gets WrongPassword.
    const MemoReadResult read = ReadMemoFile(st, MemoPath(), MemoKey("new"));
    ASSERT_EQ(read.Status, MemoReadStatus::Ok);
    EXPECT_EQ(read.Records.MemoPasswords[0], "secret one");
    EXPECT_EQ(read.Records.MemoDescriptions[7], "the eighth");
    EXPECT_EQ(ReadMemoFile(st, MemoPath(), MemoKey("old")).Status, MemoReadStatus::WrongPassword);
    EXPECT_FALSE(st.Memo.MemoOpen);
    EXPECT_EQ(st.Memory.RememberedMemoPassword, "");
    EXPECT_EQ(st.Keys.MemoPassword, "");
    EXPECT_EQ(host.events.front(), "hide main");
    EXPECT_TRUE(host.Saw("show main"));
    // The directory listing shows no file left behind beside the expected ones.
    EXPECT_EQ(NamesIn(st.Paths.WinDir), (std::vector<std::string>{"(abcdefgh).log", "Dorvane.ini",
                                                                  "Dorvane.mbk", "Dorvane.mem", "tmp"}));
}

TEST_F(MemoOperationsTest, ChangeOfPasswordStopsOnEveryFailure) {
    // No memo: two beeps, the warning, the main window never hidden.
    ChangeMemoPassword(st, ui, host);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\n\nWARNING:  PASSWORD MEMO DOESN'T EXIST !"});
    EXPECT_EQ(ui.beeps, 2);
    EXPECT_FALSE(host.Saw("hide main"));

    SaveMemo("old");
    const std::string saved = Read(MemoPath());
    // An empty entry cancels at the current-password prompt, or at the new-password prompt; either
    // way nothing is written and nothing is said.
    for (const auto& typed : std::vector<std::deque<std::string>>{{""}, {"old", ""}}) {
        ui = {};
        host.passwords = typed;
        ChangeMemoPassword(st, ui, host);
        EXPECT_EQ(Read(MemoPath()), saved);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(host.Saw("show main"));
    }

    ui = {};
    host.passwords = {"wrong", "new"};
    ChangeMemoPassword(st, ui, host);
    // A wrong current password is logged under the change label, which is padded to the same width
    // as the open label.
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\n\nWRONG MEMO PASSWORD !"});
    EXPECT_EQ(Log(), "ATTEMPT CHANGING MEMO PASSWORD   " + std::string(Tail) + "\r\n");
    EXPECT_EQ(Read(MemoPath()), saved);
    EXPECT_FALSE(ui.waitShown);

    // Damage past the digest: reported, the memo kept.
    Write(MemoPath(), saved.substr(0, saved.size() - 9));
    ui = {};
    host.passwords = {"old", "new"};
    ChangeMemoPassword(st, ui, host);
    EXPECT_EQ(ui.messages, std::vector<std::string>{
                               "\nMEMO FILE IS DAMAGED !\n\nTHE PREVIOUS SAVE IS KEPT IN Dorvane.mbk !"});
    EXPECT_EQ(Read(MemoPath()), saved.substr(0, saved.size() - 9));

    // A corrupt memo is set aside with a beep, and the box says where it went.
    Write(MemoPath(), "garbage");
    ui = {};
    host.passwords = {"old", "new"};
    ChangeMemoPassword(st, ui, host);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\n\nDorvane HAS FOUND A CORRUPT MEMO FILE !\n"
                                                    "IT IS SET ASIDE AS " +
                                                    InWinDir("Dorvane.mem.bad") + " !"});
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_FALSE(PathExists(MemoPath()));
    EXPECT_EQ(Read(InWinDir("Dorvane.mem.bad")), "garbage");
    EXPECT_EQ(Read(BackupPath()), "the previous save");
}

// Erasing asks twice; anything short of two Yes answers keeps both the memo and its backup.
TEST_F(MemoOperationsTest, EraseNeedsTwoYesAnswers) {
    EraseMemo(st, ui, host);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\n\nWARNING:  PASSWORD MEMO DOESN'T EXIST !"});

    SaveMemo("right");
    for (const auto& answers :
         std::vector<std::deque<Answer>>{{Answer::No}, {}, {Answer::Yes, Answer::No}, {Answer::Yes}}) {
        ui = {};
        ui.messageAnswers = answers;
        EraseMemo(st, ui, host);
        EXPECT_TRUE(PathExists(MemoPath()));
        EXPECT_TRUE(PathExists(BackupPath()));
    }
    ui = {};
    // Two Yes answers remove both files and forget the key, the open flag and the records in
    // memory.
    ui.messageAnswers = {Answer::Yes, Answer::Yes};
    st.Memory.RememberedMemoPassword = MemoKey("right");
    st.Memo.MemoOpen = true;
    st.Memo.MemoPasswords[3] = "in memory";
    EraseMemo(st, ui, host);
    EXPECT_EQ(ui.messages,
              (std::vector<std::string>{"\n\nARE YOU SURE TO ERASE MEMO ?",
                                        "\nPRESSING  <Yes>  WILL ERASE MEMO !\n\nDO YOU WANT TO PROCEED ?"}));
    EXPECT_FALSE(PathExists(MemoPath()));
    EXPECT_FALSE(PathExists(BackupPath()));
    EXPECT_EQ(st.Memory.RememberedMemoPassword, "");
    EXPECT_FALSE(st.Memo.MemoOpen);
    EXPECT_EQ(st.Memo.MemoPasswords[3], "");
}

// Fixture that opens a saved memo in its SetUp, then calls the close rules against that live
// session.
class MemoCloseTest : public MemoOperationsTest {
  protected:
    void SetUp() override {
        MemoOperationsTest::SetUp();
        SaveMemo("right");
        // The bytes as saved, to compare with after a close that should not write.
        saved = Read(MemoPath());
        Open({"right"});
        // The session takes the key the window was opened with, and a copy of the records as read.
        session.Key = host.windowKey;
        session.Stored = st.Memo;
        ui = {};
        host.events.clear();
    }

    MemoCloseResult Close(std::initializer_list<Answer> answers) {
        ui.messageAnswers.assign(answers.begin(), answers.end());
        // The lambda stands in for hiding the window, so the tests can see it runs before the main
        // window comes back.
        return MemoCloseRules(st, ui, host, session, [this] { host.events.push_back("hide window"); });
    }

    MemoWindowSession session;
    std::string saved;
};

// After the update question, Yes saves; No or a closed question leads to a discard question, where
// only Yes discards.
TEST_F(MemoCloseTest, ModifiedMemoIsSavedUnlessTheUserDiscardsIt) {
    const struct {
        const char* name;
        std::initializer_list<Answer> answers;
        bool saves;
    } cases[] = {
        {"Yes", {Answer::Yes}, true},
        {"No, then No", {Answer::No, Answer::No}, true},
        {"No, then closed", {Answer::No}, true},
        {"closed, then Yes", {Answer::None, Answer::Yes}, false},
        {"No, then Yes", {Answer::No, Answer::Yes}, false},
    };
    for (const auto& c : cases) {
        // SetUp runs again for each case, rewriting the files and reopening so the cases do not
        // affect each other.
        SetUp();
        session.MemoModified = true;
        st.Memo.MemoPasswords[1] = "added";
        EXPECT_EQ(Close(c.answers), MemoCloseResult::Closed) << c.name;
        EXPECT_EQ(ui.messages[0], "\n\nDO YOU WANT TO UPDATE PASSWORD MEMO ?") << c.name;
        // The discard question appears only after the first question is not answered Yes.
        if (ui.messages.size() > 1) {
            EXPECT_EQ(ui.messages[1], "\n\nDO YOU REALLY WANT TO DISCARD NEW DATA ?");
        }
        EXPECT_EQ(host.events.front(), "hide window");
        EXPECT_TRUE(host.Saw("show main")) << c.name;
        EXPECT_TRUE(host.Saw("tray on")) << c.name;
        // A save moves the memo as read into the backup, keeps the memo open, and wipes the
        // records from memory.
        if (c.saves) {
            EXPECT_EQ(Read(BackupPath()), saved) << c.name;
            const MemoReadResult read = ReadMemoFile(st, MemoPath(), MemoKey("right"));
            ASSERT_EQ(read.Status, MemoReadStatus::Ok);
            EXPECT_EQ(read.Records.MemoPasswords[1], "added") << c.name;
            EXPECT_TRUE(st.Memo.MemoOpen) << c.name;
            EXPECT_EQ(st.Memo.MemoPasswords[1], "") << c.name;
        } else {
            // Both files as last saved; the memo forgotten.
            EXPECT_EQ(Read(MemoPath()), saved) << c.name;
            EXPECT_EQ(Read(BackupPath()), "the previous save") << c.name;
            EXPECT_FALSE(st.Memo.MemoOpen) << c.name;
            EXPECT_EQ(st.Memory.RememberedMemoPassword, "") << c.name;
            EXPECT_EQ(st.Keys.MemoPassword, "") << c.name;
            EXPECT_EQ(st.Memo.MemoPasswords[1], "") << c.name;
        }
    }
}

// With nothing modified, closing asks nothing, writes nothing and drops the decrypted records
// while the memo stays open.
TEST_F(MemoCloseTest, UnmodifiedMemoClosesWithoutAQuestion) {
    ASSERT_TRUE(st.Memo.MemoWindowShown);
    EXPECT_EQ(Close({}), MemoCloseResult::Closed);
    EXPECT_TRUE(ui.messages.empty());
    // Nothing reads the decrypted records after the window: they go with it.
    EXPECT_FALSE(AnyRecordUsed(st.Memo));
    EXPECT_FALSE(st.Memo.MemoWindowShown);
    EXPECT_EQ(Read(MemoPath()), saved);
    EXPECT_EQ(Read(BackupPath()), "the previous save");
    EXPECT_TRUE(st.Memo.MemoOpen);
    EXPECT_TRUE(host.Saw("show main"));
}

TEST_F(MemoCloseTest, BlankMemoIsNotSavedAndItsFileGoes) {
    // All 64 records are set to blanks only, which counts as no used record.
    for (std::size_t i = 0; i < 64; ++i) {
        st.Memo.MemoPasswords[i] = "   ";
        st.Memo.MemoAccounts[i].clear();
        st.Memo.MemoDescriptions[i].clear();
    }
    session.MemoModified = true;
    // Saving a memo with no used record is refused with a warning; its file is deleted, and the
    // backup and the key go or stay as checked.
    EXPECT_EQ(Close({}), MemoCloseResult::Closed);
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"\n\nWARNING: Dorvane DOESN'T SAVE AN EMPTY MEMO DATABASE !"});
    EXPECT_FALSE(PathExists(MemoPath()));
    EXPECT_EQ(Read(BackupPath()), "the previous save");
    EXPECT_EQ(st.Memory.RememberedMemoPassword, "");
    EXPECT_FALSE(st.Memo.MemoOpen);
}

TEST_F(MemoCloseTest, CancelDecidesOnTheRecordsAsLastRead) {
    // Everything blanked in the window, then Cancel: the stored memo holds records and stays.
    for (std::size_t i = 0; i < 64; ++i)
        st.Memo.MemoPasswords[i] = st.Memo.MemoAccounts[i] = st.Memo.MemoDescriptions[i] = "";
    session.MemoModified = true;
    // Cancel puts back the records as last read, so the close rules see the stored records, not
    // the blanked ones.
    MemoCancel(st, ui, session);
    EXPECT_EQ(Close({}), MemoCloseResult::Closed);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Read(MemoPath()), saved);
    EXPECT_TRUE(st.Memo.MemoOpen);

    // A memo stored without a used record is forgotten and its file deleted, without a word.
    session = {};
    session.Key = MemoKey("right");
    MemoCancel(st, ui, session);
    EXPECT_EQ(Close({}), MemoCloseResult::Closed);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(PathExists(MemoPath()));
    EXPECT_EQ(Read(BackupPath()), "the previous save");
    EXPECT_FALSE(st.Memo.MemoOpen);
}

TEST_F(MemoCloseTest, FailedSaveKeepsTheWindowAndItsEdits) {
    session.MemoModified = true;
    st.Memo.MemoPasswords[1] = "added";
    // A path in a folder that does not exist makes the save fail.
    st.Paths.PasswordMemoFile = InWinDir("gone/Dorvane.mem");
    // A failed save keeps the window open with the edits, does not show the main window, and
    // leaves the wait text and file work balanced.
    EXPECT_EQ(Close({Answer::Yes}), MemoCloseResult::KeepOpen);
    EXPECT_EQ(ui.messages.back(), "\n\nPASSWORD MEMO NOT UPDATED:  FILE NOT FOUND !");
    EXPECT_EQ(st.Memo.MemoPasswords[1], "added");
    EXPECT_FALSE(host.Saw("show main"));
    EXPECT_EQ(host.fileWorkDepth, 0);
    EXPECT_FALSE(ui.waitShown);
}

// A session opened by the picker is closed without saving or asking, even when modified and blank,
// and the main window is left alone.
TEST_F(MemoCloseTest, PickerNeverSavesOrAsks) {
    session.Opener = MemoOpener::Picker;
    session.MemoModified = true;
    for (std::size_t i = 0; i < 64; ++i)
        st.Memo.MemoPasswords[i] = st.Memo.MemoAccounts[i] = st.Memo.MemoDescriptions[i] = "";
    EXPECT_EQ(Close({}), MemoCloseResult::Closed);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Read(MemoPath()), saved);
    EXPECT_FALSE(host.Saw("show main"));
}

}  // namespace
}  // namespace dorvane

namespace dorvane {
namespace {

// Same fixture, grouped for the rule on when a save replaces the backup.
class MemoBackupRuleTest : public MemoOperationsTest {};

// A memo created in this session keeps the old backup on its first save; from the second save on,
// the file just written becomes the backup.
TEST_F(MemoBackupRuleTest, ANewMemoFirstSavedKeepsTheBackupAndLaterSavesRotate) {
    // The records of an earlier memo survive only in the backup: the memo itself was set aside.
    SaveMemo("earlier");
    const std::string earlier = Read(MemoPath());
    Write(BackupPath(), earlier);
    // Moving the earlier memo aside leaves its records only in the backup, so a rotation on the
    // first save would lose them.
    ASSERT_EQ(::rename(MemoPath().c_str(), InWinDir("Dorvane.mem.bad").c_str()), 0);

    Open({"fresh start", "fresh start"}, {Answer::Yes});
    ASSERT_TRUE(host.Saw("window"));
    const SecretBytes key(host.windowKey);
    MemoRecords records;
    records.MemoPasswords[2] = "first of the new memo";
    ASSERT_TRUE(UpdatePasswordsMemo(st, ui, host, key, records));
    const std::string firstSave = Read(MemoPath());
    // The first save leaves the earlier memo's backup in place.
    EXPECT_EQ(Read(BackupPath()), earlier);

    records.MemoPasswords[3] = "second";
    ASSERT_TRUE(UpdatePasswordsMemo(st, ui, host, key, records));
    // The second save rotates, because the first save counts as written in this session.
    EXPECT_EQ(Read(BackupPath()), firstSave);
    const MemoReadResult read = ReadMemoFile(st, MemoPath(), key);
    ASSERT_EQ(read.Status, MemoReadStatus::Ok);
    EXPECT_EQ(read.Records.MemoPasswords[3], "second");
    EXPECT_EQ(Read(InWinDir("Dorvane.mem.bad")), earlier);
}

// Only a memo that was read or saved in this session replaces the backup; one created anew, or not
// touched at all, leaves it.
TEST_F(MemoBackupRuleTest, OnlyAMemoReadOrSavedInThisSessionTakesTheBackupsPlace) {
    const struct {
        const char* name;
        std::function<void()> before;  // what this session did with the memo
        bool rotates;
    } cases[] = {
        {"opened from the menu", [this] { Open({"right"}); }, true},
        {"opened from the password dialog",
         [this] {
             ui.enterAnswers = {"right"};
             st.Dialog.PasswordKind = PasswordKindFile;
             OpenMemoFromPassword(st, ui, host);
         },
         true},
        {"created after an erase",
         [this] {
             // The memo is read once, then deleted and created again; the create cancels the
             // earlier read for the backup rule.
             Open({"right"});
             UnlinkFile(MemoPath());
             st.Memo.MemoOpen = false;
             Open({"right", "right"}, {Answer::Yes});
         },
         false},
        {"nothing", [] {}, false},
    };
    for (const auto& c : cases) {
        // A fresh State and a fresh SetUp for each case, so reads from an earlier case do not
        // count.
        st = State();
        ui = {};
        SetUp();
        SaveMemo("right");
        c.before();
        const std::string memo = Read(MemoPath());
        MemoRecords records;
        records.MemoAccounts[5] = "saved now";
        // The key is the same for every case, including the memo created with the same password.
        ASSERT_TRUE(UpdatePasswordsMemo(st, ui, host, MemoKey("right"), records)) << c.name;
        EXPECT_EQ(Read(BackupPath()), c.rotates ? memo : "the previous save") << c.name;
    }
}

}  // namespace
}  // namespace dorvane
