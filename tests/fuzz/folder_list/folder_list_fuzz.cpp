// Listing a closed Private Folder from a data file someone else may have changed. The data file
// and the drive are left as they were, a refusal is told to the user, and the member files the
// list was shown with are wiped whatever happens.
#include <string>
#include <vector>

#include "core/State.h"
#include "folder/store/FolderList.h"
#include "folder/store/MemberFiles.h"
#include "support/FolderUis.h"
#include "support/FuzzKeys.h"
#include "support/FuzzSupport.h"
#include "support/ScriptedUi.h"

namespace dorvane::fuzz {

namespace {

class ListingFolderUi : public QuietFolderUi {
  public:
    ListingFolderUi(State& state, Ui& ui) : QuietFolderUi(ui), st(state) {}
    void ShowFileList() override {
        ++listsShown;
        for (int n = 1; n <= st.FileList.FileListCount; ++n)
            Require(Exists(MemberTempFilePath(st, n)), "a listed file has no member file");
    }
    State& st;
    int listsShown = 0;
};

}  // namespace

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
    ListingFolderUi fui(st, ui);

    try {
        ListFile(st, ui, fui);
    } catch (const testing::ProcessEnded&) {
        // A data file too short to hold a name holds nothing: it is removed and the program ends.
        scratch.RequireNothingOutside();
        Require(input.size() < 3 && !Exists(path), "the listing ended the program over a data file it kept");
        Require(!ui.infoBoxes.empty() && NamesIn(drive).empty(), "the listing ended the program unannounced");
        return;
    }
    scratch.RequireNothingOutside();
    Require(ReadFile(path) == input, "the listing changed the data file");
    Require(NamesIn(drive).empty(), "the listing wrote on the drive");
    Require(NamesIn(st.Paths.TempDir).empty(), "the listing left a member file");
    Require(st.Process.LongWorkDepth == 0, "the listing left its long work running");
    Require(fui.listsShown <= 1, "the list was shown more than once");
    if (fui.listsShown == 0)
        Require(!ui.messages.empty() || !ui.infoBoxes.empty(), "a refused listing told the user nothing");
}

}  // namespace dorvane::fuzz
