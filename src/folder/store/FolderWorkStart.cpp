/*
 * Runs the shared start of Private Folder data-file work: a drive check that, when refused, clears
 * the open folder's base and resets the window, and the ending for a truncated data file.
 */
#include "folder/store/FolderWorkStart.h"

#include "core/FatalError.h"
#include "core/Files.h"
#include "core/StateParts.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"

namespace dorvane {

bool FolderDriveAccepted(State& st, Ui& ui, FolderUi& fui) {
    // A non-empty result from CheckDrive means the drive is accepted.
    if (!CheckDrive(st, ui, SettingsOf(st).PrivateFolderDrive).empty()) return true;
    ProcessOf(st).OpenFolderFileBase.clear();
    fui.SetStatusCaption("");
    fui.ShowProgressBar(false);
    fui.UnloadFolderWindow();
    return false;
}

void EndForTruncatedDataFile(State& st, Ui& ui, const std::string& path, const std::string& title) {
    KillFileSafe(st, ui, path);
    ui.SetBusy(false);
    ui.ShowInfoBox(title, "Now Dorvane will terminate. Run it again !", true);
    EndProgram(ui);
}

}  // namespace dorvane
