/*
 * Runs the memo's save, its password change and its erase through testing::RunFaultTable. That
 * helper repeats each operation after a setup that plants known files, with a failure injected at
 * a different file step in each run, named by run.row. Each check then asks what survived on disk.
 * On success the whole change must be there. On failure there must be exactly one complaint and
 * files that still read back under a known password. Plant gives the memo and the backup different
 * first passwords, so a check can tell which version each file holds.
 */
#include <gtest/gtest.h>

#include "MemoFixture.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/MemoRecords.h"
#include "core/state/Memory.h"
#include "core/state/Paths.h"
#include "passwords/MemoFile.h"
#include "passwords/MemoOperations.h"
#include "support/FaultTable.h"

namespace dorvane {
namespace {

using testing::FaultRun;
using testing::MemoKey;

class MemoFaultTable : public testing::MemoTest {
  protected:
    // Fills fields at both ends of the 64 records: the first record's password and account, and
    // record 63's description.
    static MemoRecords Records(const std::string& first) {
        MemoRecords r;
        r.MemoPasswords[0] = first;
        r.MemoAccounts[0] = "me@home";
        r.MemoDescriptions[63] = "the last";
        return r;
    }

    // The first password of the memo at path under password, or why it cannot be read.
    std::string FirstOf(const std::string& path, const std::string& password) {
        const MemoReadResult read = ReadMemoFile(st, path, MemoKey(password));
        // A failed read returns its status number as text, so a comparison that fails also prints
        // why.
        if (read.Status != MemoReadStatus::Ok)
            return "unreadable " + std::to_string(static_cast<int>(read.Status));
        return std::string(read.Records.MemoPasswords[0].view());
    }

    void ExpectOnlyTheMemoFiles(const std::string& row) {
        // An exact listing: a leftover work file, or a lost memo or backup, makes it differ.
        EXPECT_EQ(NamesIn(PathsOf(st).WinDir),
                  (std::vector<std::string>{"Dorvane.mbk", "Dorvane.mem", "tmp"}))
            << row << ": a work file is left, or a memo file is missing";
    }

    void Plant(const std::string& memoPassword, const std::string& memoFirst,
               const std::string& backupFirst) {
        // Everything but tmp is removed first, so files left by an earlier run cannot count.
        for (const std::string& name : NamesIn(PathsOf(st).WinDir))
            if (name != "tmp") UnlinkFile(InWinDir(name));
        Write(MemoPath(), MemoSavedBytes(st, MemoKey(memoPassword), Records(memoFirst)));
        Write(BackupPath(), MemoSavedBytes(st, MemoKey(memoPassword), Records(backupFirst)));
        // Setup's messages are dropped, so the checks count only what the operation said.
        ui = {};
    }
};

TEST_F(MemoFaultTable, SaveKeepsTheMemoAndABackupReadableWhateverFails) {
    testing::RunFaultTable({
        [&] {
            Plant("pw", "saved last", "saved before");
            // Opened as the user opens it, so that its save rotates the backup.
            MemoOf(st).MemoOpen = false;
            MemoryOf(st).RememberedMemoPassword.clear();
            DialogOf(st).MemoMenuSource = MemoMenu::MainWindow;
            // The host answers the password prompt with "pw".
            host.passwords = {"pw"};
            OpenPasswordMemo(st, ui, host);
            ASSERT_EQ(MemoOf(st).MemoPasswords[0], "saved last");
            ui = {};
        },
        [&] { return UpdatePasswordsMemo(st, ui, host, MemoKey("pw"), Records("edited")); },
        [&](const FaultRun& run) {
            ExpectOnlyTheMemoFiles(run.row);
            const std::string memo = FirstOf(MemoPath(), "pw");
            const std::string backup = FirstOf(BackupPath(), "pw");
            // A reported success must have rotated: the edits are in the memo and the previous
            // memo is in the backup.
            if (run.reported) {
                EXPECT_EQ(memo, "edited") << run.row;
                EXPECT_EQ(backup, "saved last") << run.row;
                return;
            }
            ASSERT_EQ(ui.messages.size(), 1u) << run.row;
            // rfind at position 0 tests that the message starts with this text.
            EXPECT_EQ(ui.messages[0].rfind("\n\nPASSWORD MEMO NOT UPDATED:  ", 0), 0u) << run.row;
            // As before, as after, or the backup already rotated under the memo it was made from:
            // never the edits over a backup that lost the last save.
            const bool before = memo == "saved last" && backup == "saved before";
            const bool rotated = memo == "saved last" && backup == "saved last";
            const bool after = memo == "edited" && backup == "saved last";
            EXPECT_TRUE(before || rotated || after) << run.row << ": memo " << memo << ", backup " << backup;
        },
    });
}

TEST_F(MemoFaultTable, ChangeOfPasswordLeavesTheMemoUnderTheOldOrTheNewPassword) {
    testing::FaultCase table{
        [&] {
            Plant("old", "kept record", "older record");
            MemoryOf(st).RememberedMemoPassword = MemoKey("old");
            MemoOf(st).MemoOpen = true;
            // The host gives the old password first, then the new one.
            host.passwords = {"old", "new"};
        },
        [&] {
            ChangeMemoPassword(st, ui, host);
            return ui.messages.empty();
        },
        [&](const FaultRun& run) {
            ExpectOnlyTheMemoFiles(run.row);
            // The change never rewrites the backup, whatever fails.
            EXPECT_EQ(FirstOf(BackupPath(), "old"), "older record") << run.row;
            const std::string underNew = FirstOf(MemoPath(), "new");
            if (run.reported) {
                EXPECT_EQ(underNew, "kept record") << run.row;
                return;
            }
            ASSERT_EQ(ui.messages.size(), 1u) << run.row;
            // A failure may leave the memo under either password, but under one of them it must
            // still hold the record.
            if (underNew != "kept record") {
                EXPECT_EQ(FirstOf(MemoPath(), "old"), "kept record") << run.row;
            }
        },
    };
    // The look before the read: failing, it proves no absence, and the read that follows tells
    // what fails.
    table.successAllowedWhen = [](const testing::FaultStep& step) {
        return step.kind == FaultKind::Open && step.nth == 1;
    };
    testing::RunFaultTable(table);
}

TEST_F(MemoFaultTable, EraseSaysSoWhenAMemoFileIsStillThere) {
    testing::RunFaultTable({
        [&] {
            Plant("pw", "saved last", "saved before");
            // Both confirmations are answered yes, so a clean erase shows just those two messages.
            ui.messageAnswers = {Answer::Yes, Answer::Yes};
        },
        [&] {
            EraseMemo(st, ui, host);
            return ui.messages.size() == 2;
        },
        [&](const FaultRun& run) {
            std::vector<std::string> left = NamesIn(PathsOf(st).WinDir);
            // tmp belongs to the fixture, not to the memo.
            std::erase(left, "tmp");
            if (run.reported) {
                EXPECT_TRUE(left.empty()) << run.row;
                return;
            }
            ASSERT_EQ(ui.messages.size(), 3u) << run.row;
            EXPECT_EQ(ui.messages[2], "\n\nPASSWORD MEMO NOT ERASED !") << run.row;
            // What is left is left under its own name, readable.
            for (const std::string& name : left) {
                EXPECT_TRUE(name == "Dorvane.mem" || name == "Dorvane.mbk") << run.row << " " << name;
                // Whether the file is the memo or the backup, its first password must start with
                // "saved".
                EXPECT_NE(FirstOf(InWinDir(name), "pw").rfind("saved", 0), std::string::npos) << run.row;
            }
            EXPECT_FALSE(left.empty()) << run.row;
        },
    });
}

}  // namespace
}  // namespace dorvane
