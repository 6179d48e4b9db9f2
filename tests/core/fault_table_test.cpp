/*
 * Checks that KillFileSafe, run on a read-only file under each row handed out by
 * testing::RunFaultTable, either removes the file completely or leaves it under its own name with
 * its bytes and its 0400 mode. The table gets three callables: a setup before each row, the action
 * whose bool answer it receives, and a check that is given the row's FaultRun.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "CoreFixture.h"
#include "core/Files.h"
#include "support/FaultTable.h"

namespace dorvane {
namespace {

using testing::FaultRun;

class CoreFaultTable : public testing::CoreTest {};

TEST_F(CoreFaultTable, KillFileSafeLeavesTheFileWhereItWasOrDeletesItAndSaysWhich) {
    const std::string dir = Folder("d");
    const std::string path = dir + "/secret.txt";
    bool gone = false;
    const long steps = testing::RunFaultTable({
        [&] {
            ::unlink(path.c_str());  // read-only: left by a row that kept it
            // Writing afresh for every row gives each row the same starting file, whatever the row
            // before it left.
            Write(path, "the user's bytes");
            ::chmod(path.c_str(), 0400);
        },
        [&] {
            gone = KillFileSafe(st, ui, path);
            return gone;
        },
        [&](const FaultRun& run) {
            const std::vector<std::string> names = NamesIn(dir);
            // The action's answer decides which outcome is checked: true must mean an empty
            // folder, and false must mean nothing changed.
            if (gone) {
                EXPECT_TRUE(names.empty()) << run.row;
                return;
            }
            ASSERT_EQ(names, std::vector<std::string>{"secret.txt"})
                << run.row << ": a file left under a filler name";
            EXPECT_EQ(Read(path), "the user's bytes") << run.row;
            struct stat info {};
            ASSERT_EQ(::lstat(path.c_str(), &info), 0);
            // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the
            // type bits, so a kept file must still be exactly 0400.
            EXPECT_EQ(info.st_mode & 07777, 0400u) << run.row;
        },
    });
    EXPECT_GE(steps, 2) << "a rename and an unlink";
}

}  // namespace
}  // namespace dorvane
