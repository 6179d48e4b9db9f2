/*
 * Carries out the user's choice for a decoded archive at WorkFolder plus DecodedFileName: a
 * carrier clean-up, with a warning on any result but CleanedUp, or a deletion followed by a report
 * if the file remains. LeaveInputFile and any other value do nothing.
 */
#include "fileenc/InputFileChoice.h"

#include "core/Files.h"
#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "fileenc/CarrierCleanUp.h"
#include "fileenc/WipeAndSettle.h"
#include "platform/Paths.h"

namespace dorvane {

void RunInputFileAction(State& st, Ui& ui, int action) {
    // Without a folder or a decoded name there is no file to act on.
    if (DialogOf(st).WorkFolder.empty() || ListsOf(st).DecodedFileName.empty()) return;
    const LongWork work(st);
    if (action == CleanUpInputFile) {
        if (DialogOf(st).ArchiveKind != ArchiveType::Carrier) return;
        const CleanUpResult result = CleanUpCarrier(st, ui);
        // Lest the user believe the hidden data gone.
        if (result != CleanUpResult::CleanedUp)
            ShowMessage(st, ui, "\n\nCLEAN UP FAILED:\nTHE INPUT FILE IS UNCHANGED !");
        return;
    }
    if (action == DeleteInputFile) {
        const std::string path = JoinFolder(DialogOf(st).WorkFolder, ListsOf(st).DecodedFileName);
        ui.SetBusy(true);
        KillFileSafe(st, ui, path);
        ui.SetBusy(false);
        ReportFilesLeft(st, ui, {path});
    }
}

}  // namespace dorvane
