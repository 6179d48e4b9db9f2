#include "folder/store/FolderUi.h"

#include "core/State.h"

namespace dorvane {

StartupFolderUi::StartupFolderUi(const State& st, Ui& ui) : WindowlessFolderUi(ui), look_(st.Look) {}

}  // namespace dorvane
