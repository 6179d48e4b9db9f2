// Opening a Private Folder from a data file someone else may have changed. The data file is only
// read; the drive holds afterwards either nothing (a refusal, told to the user) or the one folder
// the open reports, with no staging folder, link or work file left anywhere.
#include <string>

#include "core/State.h"
#include "folder/store/FolderOpen.h"
#include "support/FolderUis.h"
#include "support/FuzzKeys.h"
#include "support/FuzzSupport.h"
#include "support/ScriptedUi.h"

namespace dorvane::fuzz {

void CheckOne(std::string_view input) {
    Scratch& scratch = Scratch::Get();
    scratch.Clean();
    State st = PreparedState();
    SetFolderKeys(st);
    UseSmallFolderBlocks(st);
    st.Settings.ErasingStandard = 0;
    st.Settings.OldFilesCount = 2;
    const std::string drive = scratch.Dir("drive");
    st.Settings.PrivateFolderDrive = drive + "/";
    const std::string path = st.Settings.PrivateFolderLocation + "/" + std::string(FolderBase) + ".dat";
    WriteFile(path, input);
    testing::ScriptedUi ui;
    QuietFolderUi fui(ui);

    try {
        OpenFolderFromDataFile(st, ui, fui);
    } catch (const testing::ProcessEnded&) {
        // A data file too short to hold a name holds nothing: it is removed and the program ends.
        scratch.RequireNothingOutside();
        Require(input.size() < 3 && !Exists(path), "the open ended the program over a data file it kept");
        Require(!ui.infoBoxes.empty() && NamesIn(drive).empty(), "the open ended the program unannounced");
        return;
    }
    scratch.RequireNothingOutside();
    Require(ReadFile(path) == input, "the open changed the data file");
    Require(NamesIn(st.Paths.TempDir).empty(), "the open left a work file");
    Require(st.Process.LongWorkDepth == 0, "the open left its long work running");
    const std::vector<std::string> onDrive = NamesIn(drive);
    if (st.Process.OpenFolderFileBase.empty()) {
        Require(onDrive.empty(), "a refused open left something on the drive");
        Require(!ui.messages.empty() || !ui.infoBoxes.empty(), "a refused open told the user nothing");
    } else {
        Require(st.Process.OpenFolderFileBase == FolderBase, "the open reports another folder");
        Require(onDrive.size() == 1 && TreeBelow(drive).front() == onDrive.front() + "/",
                "an open left more than its one folder on the drive");
    }
}

}  // namespace dorvane::fuzz
