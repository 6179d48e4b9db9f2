/*
 * Calls, in turn on one state, each repair and sweep the start-up makes after an interruption, so
 * that a test which kills an operation can then check the files a restart leaves.
 */
#include "support/NextStart.h"

#include "core/SettingsAside.h"
#include "core/WorkFileRecord.h"
#include "folder/SessionRecovery.h"
#include "folder/backup/RestoreFinish.h"
#include "folder/store/OpeningRecord.h"
#include "folder/tools/MoveJournal.h"
#include "shell/InterruptedClose.h"
#include "shell/Startup.h"

namespace dorvane::testing {

void RunNextStartRepairs(State& st, Ui& ui) {
    RepairInterruptedClose(st, ui);
    TellSettingsSetAside(st, ui);
    SweepInterruptedOpening(st, ui);
    FinishInterruptedRestores(st, ui);
    FinishLeftoverSwaps(st);
    FinishInterruptedMove(st, ui);
    RepairInterruptedWrites(st);
    SweepRecordedWorkFiles(st.Paths.WinDir);
    WipeTempLeftovers(st, ui);
}

}  // namespace dorvane::testing
