#include "folder/store/FolderUi.h"

#include "core/StateParts.h"
#include "core/state/Look.h"

namespace dorvane {

StartupFolderUi::StartupFolderUi(const State& st, Ui& ui) : WindowlessFolderUi(ui), look_(LookOf(st)) {}

}  // namespace dorvane
