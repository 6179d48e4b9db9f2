#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include "ShellFixture.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "shell/SettingsFile.h"
#include "support/FaultTable.h"

namespace dorvane {
namespace {

using testing::FaultRun;

class SettingsFaultTable : public testing::ShellTest {};

TEST_F(SettingsFaultTable, SaveLeavesTheOldFileOrTheNewOneAndSaysSo) {
    SettingsOf(st).ErasingStandard = 1;
    const std::string old = BuildSettingsFile(st);
    SettingsOf(st).ErasingStandard = 3;
    const std::string changed = BuildSettingsFile(st);
    ASSERT_NE(old, changed);
    testing::FaultCase table{
        [&] {
            Write(InWinDir("Dorvane.ini"), old);
            ui = {};
        },
        [&] { return SaveSettings(st, ui); },
        [&](const FaultRun& run) {
            // The log keeps a flush that failed once the new file had its name.
            std::vector<std::string> names = NamesIn(PathsOf(st).WinDir);
            std::erase(names, "Dorvane.log");
            ::unlink(InWinDir("Dorvane.log").c_str());
            EXPECT_EQ(names, (std::vector<std::string>{"Dorvane.ini", "tmp"}))
                << run.row << ": the file is gone or a work file is left";
            const std::string now = Read(InWinDir("Dorvane.ini"));
            EXPECT_EQ(SettingsOf(st).ErasingStandard, 3) << run.row << ": the setting in memory was lost";
            EXPECT_EQ(ui.busyDepth, 0) << run.row;
            if (run.reported) {
                EXPECT_EQ(now, changed) << run.row;
                EXPECT_TRUE(ui.messages.empty()) << run.row;
                return;
            }
            // "NOT SAVED" only while it is true.
            EXPECT_EQ(now, old) << run.row << ": the file is damaged or said not saved when it was";
            ASSERT_EQ(ui.messages.size(), 1u) << run.row;
            EXPECT_EQ(ui.messages[0].rfind("\n\nSETTINGS NOT SAVED:  ", 0), 0u) << run.row;
        },
        // Once the new file has its name, the settings are saved.
        "replace.renamed",
    };
    // A save looks nothing up and makes, removes or sets the permissions of no folder, and no
    // record of ours is part of it: any such failure must be reported.
    table.newerKinds = {{FaultKind::Status, testing::NoStep},
                        {FaultKind::MakeFolder, testing::NoStep},
                        {FaultKind::RemoveFolder, testing::NoStep},
                        {FaultKind::Permissions, testing::NoStep},
                        {FaultKind::Bookkeeping, testing::NoStep}};
    testing::RunFaultTable(table);
}

// The new file has its name when the folder's flush fails: the settings are saved, and the
// failure goes to the log, not into a box that says they were not.
TEST_F(SettingsFaultTable, AFolderFlushThatFailsAfterTheRenameIsLoggedAndTheSaveStands) {
    SettingsOf(st).MemoryClearMinutes = 30;
    ASSERT_TRUE(SaveSettings(st, ui));
    SettingsOf(st).MemoryClearMinutes = 45;
    FaultPlan plan;
    plan.FailCall(FaultKind::Fsync, 2, ENOSPC);  // the file's own, then its folder's
    bool saved = false;
    {
        const testing::ScopedFaultPlan installed(plan);
        saved = SaveSettings(st, ui);
    }
    ASSERT_TRUE(plan.Fired());
    EXPECT_TRUE(saved);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(SavedSettings().MemoryClearMinutes, 45);
    EXPECT_EQ(Read(InWinDir("Dorvane.log")), "Disk full    Date: 03-07-2005  -  Time: 14:05:09\r\n");
}

TEST_F(SettingsFaultTable, ADiskFullIsToldInABoxAndTheNextSaveWritesTheSetting) {
    struct Row {
        int error;
        const char* text;
    };
    for (const Row& row : {Row{ENOSPC, "\n\nSETTINGS NOT SAVED:  DISK FULL !"},
                           Row{EACCES, "\n\nSETTINGS NOT SAVED:  PERMISSION DENIED !"},
                           Row{EIO, "\n\nSETTINGS NOT SAVED:  DEVICE I/O ERROR !"}}) {
        SettingsOf(st).MemoryClearMinutes = 30;
        ASSERT_TRUE(SaveSettings(st, ui));
        const std::string before = Read(InWinDir("Dorvane.ini"));
        ui = {};
        SettingsOf(st).MemoryClearMinutes = 45;
        FaultPlan plan;
        plan.FailCall(FaultKind::Write, 1, row.error);
        {
            const testing::ScopedFaultPlan installed(plan);
            EXPECT_FALSE(SaveSettings(st, ui)) << row.text;  // returns: the program goes on
        }
        EXPECT_EQ(ui.messages, std::vector<std::string>{row.text});
        EXPECT_EQ(Read(InWinDir("Dorvane.ini")), before) << row.text;
        EXPECT_EQ(SavedSettings().MemoryClearMinutes, 30) << row.text;

        EXPECT_TRUE(SaveSettings(st, ui)) << row.text;
        EXPECT_EQ(SavedSettings().MemoryClearMinutes, 45) << row.text;
    }
}

}  // namespace
}  // namespace dorvane
