/*
 * Tests FaultPlan, which counts system calls by kind while it is installed and fails the nth call
 * of one kind with a chosen errno. A ScopedFaultPlan installs a plan for its scope only; calls
 * made after the scope ends are neither counted nor failed. The first test follows one plan
 * through a file handle's calls, and the second pairs each kind with a higher-level file operation
 * and checks that a failure leaves the files as they were. The third calls the Sys wrappers
 * directly and expects -1 with errno set, no change to the files, and success once the plan is
 * gone.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <vector>

#include "platform/FaultPlan.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"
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
    // Only the second Write in the scope fails, with ENOSPC, which is expected to surface as
    // ErrDiskFull.
    plan.FailCall(FaultKind::Write, 2, ENOSPC);
    {
        const ScopedFaultPlan installed(plan);
        FileHandle file = FileHandle::Open(path, FileHandle::Mode::ReadWrite);
        file.WriteAt(0, "x");
        // After the first write the plan has not fired yet.
        EXPECT_FALSE(plan.Fired());
        try {
            file.WriteAt(1, "y");
            ADD_FAILURE() << "the second write went through";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), ErrDiskFull);
        }
        // The third write goes through, so one failure does not stop later calls; the file ends as
        // "xbz", with the failed write leaving 'b' in place.
        file.WriteAt(2, "z");
        char buffer[3];
        EXPECT_EQ(file.ReadAt(0, buffer, 3), 3u);
        file.Sync();
        file.Truncate(3);
    }
    EXPECT_TRUE(plan.Fired());
    EXPECT_EQ(TempHome::ReadFile(path), "xbz");
    EXPECT_EQ(plan.Calls(FaultKind::Open), 1);
    // Failed calls are counted too: three writes, including the one that failed.
    EXPECT_EQ(plan.Calls(FaultKind::Write), 3);
    EXPECT_EQ(plan.Calls(FaultKind::Read), 1);
    EXPECT_EQ(plan.Calls(FaultKind::Fsync), 1);
    EXPECT_EQ(plan.Calls(FaultKind::Truncate), 1);
    EXPECT_EQ(plan.Calls(FaultKind::Rename), 0);

    // Uninstalled, the plan sees nothing more.
    FileHandle::Open(path, FileHandle::Mode::Read);
    // The file was opened after the scope ended, so that open is not counted and Open stays at 1.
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
    // Each row fails the first call of its kind, and the operation built on it must throw, leave
    // "a" holding "old", and never create "b".
    const std::vector<Row> rows{
        {FaultKind::Open, [&] { FileHandle::Open(a, FileHandle::Mode::Read); }},
        {FaultKind::Rename, [&] { RenameNoReplace(a, b); }},
        {FaultKind::Rename, [&] { RenameReplacing(a, b); }},
        {FaultKind::Link, [&] { LinkOrCopyFile(a, b); }},
        {FaultKind::Unlink, [&] { UnlinkFile(a); }},
        {FaultKind::Fsync, [&] { FsyncDirectory(home.Dir()); }},
        {FaultKind::Write, [&] { ReplaceFileAtomically(a, "new"); }},
    };
    // "a" is rewritten to "old" before each row, so every row starts from the same file.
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

// The calls outside the fault tables' kinds fail too where a test plans them, and change nothing.
TEST(FaultPlanTest, PlannedLookUpsFolderAndPermissionCallsFailAndChangeNothing) {
    TempHome home;
    const std::string file = home.Path("f");
    const std::string folder = home.Path("d");
    const std::string made = home.Path("new");
    const std::string record = home.Path("record");
    TempHome::WriteFile(file, "abc");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ::chmod(file.c_str(), 0600);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat info {};
    struct statx extended {};
    // Both timestamps at the epoch, so a futimens that went through would change the mtime checked
    // below.
    const timespec epoch[2] = {{0, 0}, {0, 0}};
    struct Row {
        const char* name;
        FaultKind kind;
        std::function<int()> call;
        // False for the record write, which reports failure through its bool, so its errno is not
        // checked.
        bool setsErrno = true;
    };
    const std::vector<Row> rows{
        {"stat", FaultKind::Status, [&] { return SysStat(file.c_str(), &info); }},
        {"lstat", FaultKind::Status, [&] { return SysLstat(file.c_str(), &info); }},
        {"fstat", FaultKind::Status, [&] { return SysFstat(fd, &info); }},
        {"fstatat", FaultKind::Status, [&] { return SysFstatAt(AT_FDCWD, file.c_str(), &info, 0); }},
        {"statx", FaultKind::Status,
         [&] { return SysStatx(AT_FDCWD, file.c_str(), 0, STATX_BASIC_STATS, &extended); }},
        {"access", FaultKind::Status, [&] { return SysAccess(file.c_str(), R_OK); }},
        {"mkdir", FaultKind::MakeFolder, [&] { return SysMkdir(made.c_str(), 0700); }},
        {"rmdir", FaultKind::RemoveFolder, [&] { return SysRmdir(folder.c_str()); }},
        {"chmod", FaultKind::Permissions, [&] { return SysChmod(file.c_str(), 0400); }},
        {"fchmod", FaultKind::Permissions, [&] { return SysFchmod(fd, 0400); }},
        {"futimens", FaultKind::Permissions, [&] { return SysFutimens(fd, epoch); }},
        {"open path", FaultKind::Status,
         [&] {
             // The descriptor is closed and the result turned into 0 or -1, like the other rows.
             const int found = SysOpenPath(folder.c_str(), O_DIRECTORY | O_CLOEXEC);
             if (found >= 0) ::close(found);
             return found >= 0 ? 0 : -1;
         }},
        {"remove record", FaultKind::Bookkeeping, [&] { return SysRemoveRecord(record.c_str()); }},
        {"write record", FaultKind::Bookkeeping, [&] { return WriteNewFileQuietly(made, "rec") ? 0 : -1; },
         false},
    };
    // Each row fails its call once under the plan, then runs it again with no plan, expecting
    // success, and undoes what that second call did so the next row starts the same.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The record is rewritten for each row so that the remove-record call has something to
        // remove.
        TempHome::WriteFile(record, "record");
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        FaultPlan plan;
        plan.FailCall(row.kind, 1, EIO);
        {
            const ScopedFaultPlan installed(plan);
            // errno is cleared so that an EIO can only come from the planned failure.
            errno = 0;
            EXPECT_EQ(row.call(), -1);
            if (row.setsErrno) {
                EXPECT_EQ(errno, EIO);
            }
        }
        EXPECT_TRUE(plan.Fired());
        // Exactly one call of the kind was seen, the failed one, so the wrapper does not retry.
        EXPECT_EQ(plan.Calls(row.kind), 1);
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        // The unchanged mode and mtime show the failed chmod, fchmod and futimens did nothing; the
        // checks below show the same for mkdir, rmdir and the record calls.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_FALSE(PathExists(made));
        EXPECT_TRUE(IsDirectory(folder));
        EXPECT_TRUE(PathExists(record));
        // With no plan the same call goes through.
        EXPECT_EQ(row.call(), 0);
        ::chmod(file.c_str(), 0600);
        ::rmdir(made.c_str());
        ::unlink(made.c_str());
        ::mkdir(folder.c_str(), 0700);
    }
    ::close(fd);
}

}  // namespace
}  // namespace dorvane
