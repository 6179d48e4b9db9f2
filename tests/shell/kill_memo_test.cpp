// Memo saves and changes of password ended by SIGKILL at each of their steps and at seeded random
// moments: the memo and its backup are each old or new and readable, an earlier backup is never
// lost, and the next start-up sweeps the work files the killed save left.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "passwords/MemoFile.h"
#include "passwords/MemoFixture.h"
#include "platform/FileSystem.h"
#include "shell/Startup.h"
#include "support/KillHelper.h"

namespace dorvane {
namespace {

using testing::ChildEnd;
using testing::MemoKey;

constexpr int RandomKills = 80;

// Number of random-moment kills for a save; the change-of-password test runs half of them (40).
class MemoKillTest : public testing::MemoTest {
  protected:
    // Three saves are encrypted under the same key, so any file in the folder can be matched to
    // the save it holds by its exact bytes.
    void SetUp() override {
        MemoTest::SetUp();
        key = MemoKey("kill me");
        older = MemoSavedBytes(st, key, Records("older"));
        current = MemoSavedBytes(st, key, Records("current"));
        next = MemoSavedBytes(st, key, Records("next"));
    }

    // Slots 0, 9 and 63 are filled so that the three saves differ in a password, an account and a
    // description.
    static MemoRecords Records(const std::string& text) {
        MemoRecords r;
        r.MemoPasswords[0] = text + " password";
        r.MemoAccounts[9] = text + " account";
        r.MemoDescriptions[63] = text + " description";
        return r;
    }

    // Every name in the program folder except tmp is removed, then the memo is set to current and
    // the backup to older. Each kill therefore starts from the same two files, and no work file
    // left by an earlier run is counted again.
    void Reset() {
        for (const std::string& name : NamesIn(PathsOf(st).WinDir))
            if (name != "tmp") UnlinkFile(InWinDir(name));
        Write(MemoPath(), current);
        Write(BackupPath(), older);
    }

    // Always writes the next save, so a finished save moves memo to next and backup to current.
    void Save() { SaveMemoFile(MemoPath(), BackupPath(), next); }

    int WorkFilesLeft() const {
        int count = 0;
        // IsWorkFileName's bool adds 0 or 1 per name.
        for (const std::string& name : NamesIn(PathsOf(st).WinDir)) count += IsWorkFileName(name);
        return count;
    }

    // What the next start-up does before anything reads the memo.
    void StartUp() { RepairAfterInterruption(st, ui); }

    // Which save each file holds ("?" for none of them), once both were checked to read back.
    std::string Holds(const std::string& path, const std::string& readKey) {
        const std::string bytes = Read(path);
        // Readability under the key is checked on every call, so a file that matches a save's
        // bytes still fails if it does not decrypt.
        EXPECT_EQ(ReadMemoFile(st, path, readKey).Status, MemoReadStatus::Ok) << path;
        if (bytes == older) return "older";
        if (bytes == current) return "current";
        if (bytes == next) return "next";
        return "?";
    }

    std::string key;
    std::string older, current, next;
};

TEST_F(MemoKillTest, SaveKilledAtEachStepKeepsTheBackupAndLeavesOnlySweptWorkFiles) {
    Reset();
    // The named steps a full save reaches, in order; pinning the list ties the table below to the
    // save, so a step added to the save fails here instead of going untested.
    ASSERT_EQ(testing::KillPointsOf([&] { Save(); }),
              (std::vector<std::string>{"replace.written", "memo.after-link", "memo.backup-replaced",
                                        "replace.renamed"}));
    const struct {
        const char* step;
        const char* memo;
        const char* backup;
        // Counted right after the kill, before the sweep.
        int workFiles;  // before the start-up sweep
    } cases[] = {
        {"replace.written", "current", "older", 1},
        // Here the old order had deleted the backup and not yet linked the memo in its place.
        {"memo.after-link", "current", "older", 2},
        {"memo.backup-replaced", "current", "current", 1},
        {"replace.renamed", "next", "current", 0},
    };
    for (const auto& c : cases) {
        Reset();
        // A kill at a named step must end the child as Killed; Finished would mean the step was
        // never reached.
        ASSERT_EQ(testing::RunKilledAtNamedStep(c.step, [&] { Save(); }), ChildEnd::Killed) << c.step;
        EXPECT_EQ(Holds(MemoPath(), key), c.memo) << c.step;
        EXPECT_EQ(Holds(BackupPath(), key), c.backup) << c.step;
        EXPECT_EQ(WorkFilesLeft(), c.workFiles) << c.step;
        StartUp();
        // After the sweep only the backup, the memo and tmp remain: every work file is gone and
        // nothing was added.
        EXPECT_EQ(NamesIn(PathsOf(st).WinDir),
                  (std::vector<std::string>{"Dorvane.mbk", "Dorvane.mem", "tmp"}))
            << c.step;
        // The sweep neither rolls the memo forward nor back: it still holds the save it held at
        // the kill.
        EXPECT_EQ(Holds(MemoPath(), key), c.memo) << c.step;
    }
}

TEST_F(MemoKillTest, SaveKilledAtRandomMomentsIsOldOrNewWithTheBackupOneSaveBehind) {
    Reset();
    // A whole save is timed so that the random kill delays fall across its length.
    const auto span = testing::TimeOfRun([&] { Save(); });
    ASSERT_EQ(Read(MemoPath()), next);
    // The fixed seed repeats the same delays on every run; a failure message prints the delay in
    // microseconds.
    testing::KillMoments moments(20261212, span);
    const std::set<std::pair<std::string, std::string>> allowed = {
        {"current", "older"}, {"current", "current"}, {"next", "current"}};
    for (int run = 0; run < RandomKills; ++run) {
        Reset();
        const auto delay = moments.Next();
        const ChildEnd end = testing::RunKilledAfter(delay, [&] { Save(); });
        // A delay after the save ended gives Finished, which is allowed; Threw would be a failure
        // of the save itself.
        ASSERT_NE(end, ChildEnd::Threw) << "run " << run;
        StartUp();
        const std::pair<std::string, std::string> state{Holds(MemoPath(), key), Holds(BackupPath(), key)};
        EXPECT_TRUE(allowed.count(state)) << "run " << run << " after " << delay.count() << " us: memo "
                                          << state.first << ", backup " << state.second;
        if (end == ChildEnd::Finished) {
            EXPECT_EQ(state.first, "next") << "run " << run;
        }
        EXPECT_EQ(NamesIn(PathsOf(st).WinDir),
                  (std::vector<std::string>{"Dorvane.mbk", "Dorvane.mem", "tmp"}))
            << "run " << run;
    }
}

TEST_F(MemoKillTest, ChangeOfPasswordKilledAnywhereLeavesTheMemoUnderOneOfTheTwoKeys) {
    const SecretBytes newKey = MemoKey("new one");
    testing::ScriptedMemoHost changer(st, ui);
    // The scripted host answers the old password, then the new; it is refilled on each call
    // because every child runs the lambda afresh.
    const auto change = [&] {
        changer.passwords = {"kill me", "new one"};
        ChangeMemoPassword(st, ui, changer);
    };
    // The memo under either key, always with the current records; the backup is never touched.
    const auto check = [&](const std::string& what) {
        EXPECT_EQ(Read(BackupPath()), older) << what;
        const MemoReadResult underOld = ReadMemoFile(st, MemoPath(), key);
        const MemoReadResult underNew = ReadMemoFile(st, MemoPath(), newKey);
        // The memo may sit under either key, so whichever read succeeds is the one checked.
        const MemoReadResult& read = underOld.Status == MemoReadStatus::Ok ? underOld : underNew;
        ASSERT_EQ(read.Status, MemoReadStatus::Ok) << what;
        EXPECT_EQ(read.Records.MemoPasswords[0], "current password") << what;
        EXPECT_EQ(read.Records.MemoDescriptions[63], "current description") << what;
        StartUp();
        EXPECT_EQ(NamesIn(PathsOf(st).WinDir),
                  (std::vector<std::string>{"Dorvane.mbk", "Dorvane.mem", "tmp"}))
            << what;
    };

    Reset();
    const std::vector<std::string> steps = testing::KillPointsOf(change);
    // Only the write and rename steps: a change of password has no backup step, which matches the
    // backup staying older.
    ASSERT_EQ(steps, (std::vector<std::string>{"replace.written", "replace.renamed"}));
    EXPECT_EQ(ReadMemoFile(st, MemoPath(), newKey).Status, MemoReadStatus::Ok);
    // RunKilledAtStep takes a 1-based step number, hence i from 1 and steps[i - 1] for the label.
    for (std::size_t i = 1; i <= steps.size(); ++i) {
        Reset();
        ASSERT_EQ(testing::RunKilledAtStep(static_cast<int>(i), change), ChildEnd::Killed);
        check("step " + steps[i - 1]);
    }

    Reset();
    testing::KillMoments moments(1212, testing::TimeOfRun(change));
    for (int run = 0; run < RandomKills / 2; ++run) {
        Reset();
        ASSERT_NE(testing::RunKilledAfter(moments.Next(), change), ChildEnd::Threw) << "run " << run;
        check("run " + std::to_string(run));
    }
}

}  // namespace
}  // namespace dorvane
