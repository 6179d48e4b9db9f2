#include "fileenc/InputFileChoice.h"

#include "core/Files.h"
#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/State.h"
#include "fileenc/CarrierCleanUp.h"
#include "fileenc/WipeAndSettle.h"
#include "platform/Paths.h"

namespace dorvane {

void RunInputFileAction(State& st, Ui& ui, int action) {
    if (st.Dialog.WorkFolder.empty() || st.Lists.DecodedFileName.empty()) return;
    const LongWork work(st);
    if (action == CleanUpInputFile) {
        if (st.Dialog.ArchiveKind != 1) return;
        const CleanUpResult result = CleanUpCarrier(st, ui);
        // Lest the user believe the hidden data gone.
        if (result != CleanUpResult::CleanedUp)
            ShowMessage(st, ui, "\n\nCLEAN UP FAILED:\nTHE INPUT FILE IS UNCHANGED !");
        return;
    }
    if (action == DeleteInputFile) {
        const std::string path = JoinFolder(st.Dialog.WorkFolder, st.Lists.DecodedFileName);
        ui.SetBusy(true);
        KillFileSafe(st, ui, path);
        ui.SetBusy(false);
        ReportFilesLeft(st, ui, {path});
    }
}

}  // namespace dorvane
