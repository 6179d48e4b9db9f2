// A settings save ended by SIGKILL at each of its steps and at seeded random moments: the next
// start-up finds the old or the new settings file, and nothing else beside it.

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "shell/SettingsFile.h"
#include "shell/Startup.h"
#include "support/KillHelper.h"

namespace dorvane {
namespace {

using testing::ChildEnd;

class SettingsKillTest : public testing::ShellTest {};

TEST_F(SettingsKillTest, SaveKilledAnywhereLeavesTheOldOrTheNewFileAndNoWorkFile) {
    // A first save writes the old file, and the folder's names after that clean save are what
    // every repair must leave.
    SettingsOf(st).MaskPasswords = true;
    SettingsOf(st).PersonalSeed = "a1b2c3d4e5f6";
    SaveSettings(st, ui);
    const std::string path = SettingsFilePath(st);
    const std::string old = Read(path);
    const std::vector<std::string> names = NamesIn(PathsOf(st).WinDir);
    SettingsOf(st).MaskPasswords = false;
    SettingsOf(st).PersonalSeed = "0f9e8d7c6b5a";
    SettingsOf(st).PrivateFolderLocation = "/srv/somewhere else";
    // BuildSettingsFile gives the bytes the next save will write, so a run can be matched to old
    // or saved.
    const std::string saved = BuildSettingsFile(st);
    ASSERT_NE(saved, old);

    const auto save = [&] { SaveSettings(st, ui); };
    // The file must be old or saved, and must be saved when the run finished; after repair the
    // folder matches names, and old is written back so the next run starts from it.
    const auto check = [&](const std::string& what, bool finished) {
        const std::string bytes = Read(path);
        EXPECT_TRUE(bytes == old || bytes == saved) << what;
        if (finished) {
            EXPECT_EQ(bytes, saved) << what;
        }
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(NamesIn(PathsOf(st).WinDir), names) << what;
        Write(path, old);
    };

    const std::vector<std::string> steps = testing::KillPointsOf(save);
    ASSERT_EQ(steps, (std::vector<std::string>{"replace.written", "replace.renamed"}));
    EXPECT_EQ(Read(path), saved);
    // The full run behind KillPointsOf left saved, so old is restored before the step kills.
    Write(path, old);
    for (std::size_t i = 1; i <= steps.size(); ++i) {
        ASSERT_EQ(testing::RunKilledAtStep(static_cast<int>(i), save), ChildEnd::Killed);
        check("step " + steps[i - 1], false);
    }

    testing::KillMoments moments(77, testing::TimeOfRun(save));
    Write(path, old);
    for (int run = 0; run < 60; ++run) {
        const ChildEnd end = testing::RunKilledAfter(moments.Next(), save);
        ASSERT_NE(end, ChildEnd::Threw) << "run " << run;
        check("run " + std::to_string(run), end == ChildEnd::Finished);
    }
}

}  // namespace
}  // namespace dorvane
