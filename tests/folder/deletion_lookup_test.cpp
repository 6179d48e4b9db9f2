// A data file that cannot be looked at is no missing data file: Delete all and Delete folder never
// take the road of a base without one, which asks for a folder by name and offers the old sessions.

#include <cerrno>

#include "CommandFixture.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/Settings.h"
#include "folder/FolderCommands.h"
#include "platform/FaultPlan.h"
#include "support/FaultTable.h"

namespace dorvane::testing {
namespace {

TEST_F(CommandTest, ADataFileThatCannotBeLookedAtIsNoMissingOne) {
    MakeOpenFolder("Alpha one");
    Click(FolderFileCommand::CloseFolder);
    ASSERT_FALSE(PathExists(drive + "Docs"));
    const std::string data = Read(FileOf("Alpha one", ".dat"));
    for (const FolderFileCommand item : {FolderFileCommand::DeleteAll, FolderFileCommand::DeleteFolder}) {
        const auto run = [&](FaultPlan& plan) {
            ClearShown();
            fui.passwords = {"Alpha one"};
            ui.messageAnswers = {Answer::No};
            ui.enterAnswers = {"Docs"};
            const ScopedFaultPlan installed(plan);
            try {
                Click(item);
            } catch (const ProcessEnded&) {
                // A log line that cannot be written ends the program, by design.
            }
        };
        FaultPlan counting;
        run(counting);
        EXPECT_TRUE(ui.enterPrompts.empty());
        for (long n = 1; n <= counting.Calls(FaultKind::Open); ++n) {
            for (const int error : {EIO, EACCES}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(item)) + ": open #" + std::to_string(n) + " " +
                             std::to_string(error));
                FaultPlan plan;
                plan.FailCall(FaultKind::Open, n, error);
                run(plan);
                EXPECT_TRUE(ui.enterPrompts.empty()) << "asked for a folder by name";
                EXPECT_EQ(Read(FileOf("Alpha one", ".dat")), data);
            }
        }
    }
}

}  // namespace
}  // namespace dorvane::testing
