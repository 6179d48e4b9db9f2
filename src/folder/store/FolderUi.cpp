/*
 * Lets start-up repairs, which run before any window exists, centre their wait window where
 * MainWindowCentre places the main window.
 */
#include "folder/store/FolderUi.h"

#include "core/StateParts.h"
#include "core/WaitWindow.h"
#include "core/state/Look.h"

namespace dorvane {

StartupFolderUi::StartupFolderUi(const State& st, Ui& ui) : WindowlessFolderUi(ui), look_(LookOf(st)) {}

std::optional<WaitCentre> StartupFolderUi::FolderWindowCentre() {
    return MainWindowCentre(look_);
}

}  // namespace dorvane
