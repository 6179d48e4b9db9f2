#include <gtest/gtest.h>

#include <cerrno>

#include "platform/FaultPlan.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"
#include "support/FaultTable.h"
#include "support/TempHome.h"

namespace dorvane {
namespace {

using testing::ScopedFaultPlan;
using testing::TempHome;

TEST(FaultPlanTest, FailsOnlyTheNthCallOfItsKindWithItsErrorAndCountsEveryCall) {
    TempHome home;
    const std::string path = home.Path("f");
    TempHome::WriteFile(path, "abc");
    FaultPlan plan;
    plan.FailCall(FaultKind::Write, 2, ENOSPC);
    {
        const ScopedFaultPlan installed(plan);
        FileHandle file = FileHandle::Open(path, FileHandle::Mode::ReadWrite);
        file.WriteAt(0, "x");
        EXPECT_FALSE(plan.Fired());
        try {
            file.WriteAt(1, "y");
            ADD_FAILURE() << "the second write went through";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), ErrDiskFull);
        }
        file.WriteAt(2, "z");
        char buffer[3];
        EXPECT_EQ(file.ReadAt(0, buffer, 3), 3u);
        file.Sync();
        file.Truncate(3);
    }
    EXPECT_TRUE(plan.Fired());
    EXPECT_EQ(TempHome::ReadFile(path), "xbz");
    EXPECT_EQ(plan.Calls(FaultKind::Open), 1);
    EXPECT_EQ(plan.Calls(FaultKind::Write), 3);
    EXPECT_EQ(plan.Calls(FaultKind::Read), 1);
    EXPECT_EQ(plan.Calls(FaultKind::Fsync), 1);
    EXPECT_EQ(plan.Calls(FaultKind::Truncate), 1);
    EXPECT_EQ(plan.Calls(FaultKind::Rename), 0);

    // Uninstalled, the plan sees nothing more.
    FileHandle::Open(path, FileHandle::Mode::Read);
    EXPECT_EQ(plan.Calls(FaultKind::Open), 1);
}

TEST(FaultPlanTest, EachKindFailsTheCallItNames) {
    TempHome home;
    const std::string a = home.Path("a");
    const std::string b = home.Path("b");
    struct Row {
        FaultKind kind;
        std::function<void()> call;
    };
    const std::vector<Row> rows{
        {FaultKind::Open, [&] { FileHandle::Open(a, FileHandle::Mode::Read); }},
        {FaultKind::Rename, [&] { RenameNoReplace(a, b); }},
        {FaultKind::Rename, [&] { RenameReplacing(a, b); }},
        {FaultKind::Link, [&] { LinkOrCopyFile(a, b); }},
        {FaultKind::Unlink, [&] { UnlinkFile(a); }},
        {FaultKind::Fsync, [&] { FsyncDirectory(home.Dir()); }},
        {FaultKind::Write, [&] { ReplaceFileAtomically(a, "new"); }},
    };
    for (const Row& row : rows) {
        TempHome::WriteFile(a, "old");
        FaultPlan plan;
        plan.FailCall(row.kind, 1, EIO);
        {
            const ScopedFaultPlan installed(plan);
            EXPECT_THROW(row.call(), RuntimeError) << FaultKindName(row.kind);
        }
        EXPECT_TRUE(plan.Fired()) << FaultKindName(row.kind);
        EXPECT_EQ(TempHome::ReadFile(a), "old") << FaultKindName(row.kind);
        EXPECT_FALSE(PathExists(b)) << FaultKindName(row.kind);
    }
}

}  // namespace
}  // namespace dorvane
