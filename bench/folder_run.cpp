// The Private Folder's close and open as one command each, so that compare_folder.sh can time them
// the way it times other tools (wall time and peak memory of the whole process):
//   folder_run generate small|mixed|large|source|both FOLDER
//                                   one of the trees of FolderTrees.h, the same bytes every time
//   folder_run close DRIVE NAME LOCATION
//                                   closes DRIVE/NAME into its data file in LOCATION (a first close
//                                   makes the data file as a new folder has it: the empty form)
//   folder_run open DRIVE LOCATION  opens that data file back into DRIVE
// Both run the real close and open headless under a fixed password, with the work directory and
// logs in $DORVANE_HOME. DORVANE_BENCH_ERASING sets the erasing standard of the close's wipe (0:
// the files are deleted, not overwritten). The pauses the windows would show (book frames, the
// closing pause, the wipe's settle pauses) are counted, not slept.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "FolderTrees.h"
#include "core/State.h"
#include "folder/store/FolderClose.h"
#include "folder/store/FolderDataFile.h"
#include "folder/store/FolderOpen.h"
#include "folder/store/FolderUi.h"
#include "platform/DataDirs.h"

namespace dorvane {
namespace {

// Messages are kept so that a refused or failed close or open can say why. A folder last opened
// by a peer (tar) is closed as it is: the comparison checks every open with diff -r, so the tree
// is the one the data file holds; every other question answers Cancel.
class RunUi : public bench::BenchUi {
  public:
    std::vector<std::string> messages;
    void ShowMessageForm(DialogExchange& cells) override {
        messages.push_back(cells.MessageText);
        if (cells.MessageText == CloseNotOpenedQuestion) cells.MessageAnswer = Answer::Yes;
    }
};

// A data file is always there, so no dialog is ever asked for: each answers Cancel. No window, as
// for the start-up's repairs.
class RunFolderUi : public StartupFolderUi {
  public:
    RunFolderUi(State& st, Ui& ui) : StartupFolderUi(st, ui), st_(st) {}
    void ShowMismatchChoice() override { st_.Folder.FolderPasswordChoice = FolderPasswordUse::Cancel; }
    void ShowSessionPicker() override { st_.Folder.SessionRecovered = 0; }

  private:
    State& st_;
};

std::string Root(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// The state after start-up and an accepted folder password, with the drive and location given.
State FolderState(const std::string& drive, const std::string& location) {
    // The close writes its marker and the open its record there: never the user's own.
    if (std::getenv("DORVANE_HOME") == nullptr) throw std::runtime_error("DORVANE_HOME is not set");
    State st;
    InitMixTables(st.Cipher, st.Random);
    InitFolderSizes(st.Folder);
    SetPrivateUmask();
    st.Paths.WinDir = WinDir();
    st.Paths.TempDir = TempDir();
    for (int i = 0; i < 512; ++i) st.Paths.FillerText.push_back("Qx7"[i % 3]);
    st.Settings.PrivateFolderDrive = Root(drive);
    st.Settings.PrivateFolderLocation = location;
    const char* erasing = std::getenv("DORVANE_BENCH_ERASING");
    st.Settings.ErasingStandard = erasing != nullptr ? std::atoi(erasing) : 0;
    st.Settings.OldFilesCount = 1;
    const auto material = DeriveKeyMaterial(st.Cipher, "Bench-Pass 42", 2);
    if (!material) throw std::runtime_error("the bench password derives no keys");
    CommitAcceptedPassword(st.Keys, *material);
    return st;
}

int Failed(const char* what, const RunUi& ui) {
    std::fprintf(stderr, "%s failed\n", what);
    for (const std::string& message : ui.messages) std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

int Close(const std::string& drive, const std::string& name, const std::string& location) {
    State st = FolderState(drive, location);
    RunUi ui;
    RunFolderUi fui(st, ui);
    const std::string dataFile = location + "/" + st.Keys.FolderFileBase + ".dat";
    struct stat info {};
    if (::lstat(dataFile.c_str(), &info) != 0) {
        FileHandle out = FileHandle::Open(dataFile, FileHandle::Mode::CreateExclusive);
        WriteEmptyFolderFile(out, name);
        out.Close();
    }
    return CloseFolderToDataFile(st, ui, fui) == CloseOutcome::Closed ? 0 : Failed("close", ui);
}

int Open(const std::string& drive, const std::string& location) {
    State st = FolderState(drive, location);
    RunUi ui;
    RunFolderUi fui(st, ui);
    OpenFolderFromDataFile(st, ui, fui);
    return st.Process.OpenFolderFileBase == st.Keys.FolderFileBase ? 0 : Failed("open", ui);
}

}  // namespace
}  // namespace dorvane

int main(int argc, char** argv) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "generate" && argc == 4) return dorvane::bench::GenerateTree(argv[2], argv[3]) ? 0 : 2;
        if (command == "close" && argc == 5) return dorvane::Close(argv[2], argv[3], argv[4]);
        if (command == "open" && argc == 4) return dorvane::Open(argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(
        stderr,
        "usage: folder_run generate small|mixed|large|source|both FOLDER | close DRIVE NAME LOCATION | "
        "open DRIVE LOCATION\n");
    return 2;
}
