// Delete folder (the Private Folder window's and the password manager's) cut short, then the next
// start, then a Close of the folder's name: what is left of the folder must never be stored over
// the whole data file without a word. The open's note goes before the first deletion, so a
// remnant is asked about; a deletion is recorded at every erasing standard and finished by the
// next start; a file that would not go is told.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>

#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/FolderDeletion.h"
#include "folder/store/FolderClose.h"
#include "folder/store/FolderOpen.h"
#include "folder/store/OpenedFolder.h"
#include "folder/store/RecordedWipe.h"
#include "folder/store/WipeRecord.h"
#include "platform/FaultPlan.h"
#include "shell/Startup.h"
#include "store/CloseFixture.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

class DeleteThenCloseTest : public CloseTest {
  protected:
    // The folder "Docs" of dirs directories of eight files (48 files in all by default), stored in
    // the data file and opened from it (so noted).
    void Prepare(int standard, int dirs = 6) {
        SettingsOf(st).ErasingStandard = standard;
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const char* record : {"/Dorvane.opened", "/Dorvane.opening", "/Dorvane.tmp"})
            std::filesystem::remove(PathsOf(st).WinDir + record);
        std::filesystem::remove(WipeRecordPath(st));
        for (const std::string& name : NamesIn(SettingsOf(st).PrivateFolderLocation))
            std::filesystem::remove_all(SettingsOf(st).PrivateFolderLocation + "/" + name);
        Make("Docs");
        for (int d = 0; d < dirs; ++d) {
            Make("Docs/d" + std::to_string(d));
            for (int f = 0; f < 8; ++f)
                Put("Docs/d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt",
                    RandomBytes(3000 + 97 * f, static_cast<std::uint64_t>(d * 8 + f)));
        }
        Put("outside", "the user's own");
        FolderTree scanned = ScanFolderTree(st, ui, drive, "Docs", ScanMode::Closing);
        std::filesystem::remove(home.Path("docs.dat"));
        std::filesystem::rename(WriteData(scanned, "docs.dat"), Session(".dat"));
        tree = FilesBelow(drive + "Docs");
        std::filesystem::remove_all(drive + "Docs");
        KeysOf(st).FolderFileBase = base;
        OpenFolderFromDataFile(st, ui, fui);
        ASSERT_EQ(FilesBelow(drive + "Docs"), tree);
        ASSERT_TRUE(IsFolderOpenedFrom(st, base, drive + "Docs"));
        ProcessOf(st).OpenFolderFileBase.clear();
        KeysOf(st).FolderFileBase.clear();
        ui.messages.clear();
    }
    void Delete() { RemovePlainFolder(st, ui, fui, drive + "Docs"); }

    // What the deletion left of the folder, wherever it lies on the drive.
    bool AnythingOfTheFolderLeft() { return PathExists(drive + "Docs") || !WorkNameOn(drive).empty(); }

    // The next start, then a Close of the folder's name that answers No to every question: the
    // data file must still hold the whole folder. True when the close stored a part of it.
    bool RestartAndClose(bool& asked) {
        RepairAfterInterruption(st, ui);
        ui.messages.clear();
        KeysOf(st).FolderFileBase = base;
        CloseNow();
        asked =
            std::find(ui.messages.begin(), ui.messages.end(), CloseNotOpenedQuestion) != ui.messages.end();
        const std::map<std::string, std::string> stored = Stored(Session(".dat"));
        EXPECT_EQ(Read(drive + "outside"), "the user's own");
        return stored != tree;
    }

    std::map<std::string, std::string> tree;
};

// Killed at any step or moment of the deletion, at both standards: the Close that follows never
// stores what is left of the folder in place of the whole data file.
TEST_F(DeleteThenCloseTest, KilledAnywhereTheNextCloseNeverStoresAPart) {
    for (const int standard : {0, 1}) {
        SCOPED_TRACE("standard " + std::to_string(standard));
        Prepare(standard);
        std::vector<std::string> points = KillPointsOf([&] { Delete(); });
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        KillTally tally{"delete folder then close, standard " + std::to_string(standard)};
        int partStored = 0, asked = 0, remnants = 0, runs = 0;
        const auto run = [&](const std::string& row, const std::function<ChildEnd()>& kill) {
            SCOPED_TRACE(row);
            Prepare(standard);
            const ChildEnd end = kill();
            tally.Count(end, AnythingOfTheFolderLeft());
            const bool partLeft = PathExists(drive + "Docs") && FilesBelow(drive + "Docs") != tree;
            remnants += partLeft;
            bool wasAsked = false;
            const bool part = RestartAndClose(wasAsked);
            partStored += part;
            asked += wasAsked;
            ++runs;
            EXPECT_FALSE(part) << "the close stored a part of the folder over the whole data file";
        };
        for (const std::string& point : points)
            run(point, [&] { return RunKilledAtNamedStep(point, [&] { Delete(); }); });
        Prepare(standard);
        KillMoments at(46 + standard, TimeOfRun([&] { Delete(); }));
        for (int moment = 0, count = KillRunCount(24); moment < count; ++moment)
            run("moment " + std::to_string(moment),
                [&] { return RunKilledAfter(at.Next(), [&] { Delete(); }); });
        std::cout << "delete folder (standard " << standard << ") then close: " << runs << " runs, "
                  << remnants << " part-folders left in place, " << partStored << " stored silently, "
                  << asked << " asked\n";
    }
}

// A failing file step of the deletion, at both standards: whatever is left of the folder is told
// (or left whole), and the Close that follows never stores a part of it.
TEST_F(DeleteThenCloseTest, AnyFailingStepIsToldAndTheNextCloseNeverStoresAPart) {
    for (const int standard : {0, 1}) {
        SCOPED_TRACE("standard " + std::to_string(standard));
        int partStored = 0, untold = 0;
        const auto check = [&](const FaultRun& run) {
            SCOPED_TRACE(run.row);
            const bool whole = PathExists(drive + "Docs") && FilesBelow(drive + "Docs") == tree;
            // A part left behind (in place or under our work name) is told at once.
            if (AnythingOfTheFolderLeft() && !whole && ui.messages.empty()) {
                ++untold;
                ADD_FAILURE() << "a part of the folder is left and nothing was said";
            }
            bool asked = false;
            const bool part = RestartAndClose(asked);
            partStored += part;
            EXPECT_FALSE(part) << "the close stored a part of the folder over the whole data file";
        };
        const auto deleted = [&] {
            Delete();
            return !AnythingOfTheFolderLeft();
        };
        // Two directories: every call of the deletion fails in turn, and each row closes after.
        FaultCase table{[&] { Prepare(standard, 2); }, deleted, check, {}, AnyStep};
        table.errors = {EIO};
        for (const FaultKind kind : {FaultKind::Status, FaultKind::RemoveFolder, FaultKind::Bookkeeping})
            table.newerKinds.push_back({kind, AnyStep});
        const long steps = RunFaultTable(table);
        EXPECT_GT(steps, 10);
        std::cout << "delete folder (standard " << standard << ") then close, fault table: " << steps
                  << " calls failed in turn, " << untold << " parts left untold, " << partStored
                  << " stored silently\n";
    }
}

// The note goes with the folder it names: nothing of it outlives a deletion.
TEST_F(DeleteThenCloseTest, TheNoteGoesWithTheDeletedFolder) {
    for (const int standard : {0, 1}) {
        SCOPED_TRACE("standard " + std::to_string(standard));
        Prepare(standard);
        Delete();
        EXPECT_FALSE(PathExists(drive + "Docs"));
        EXPECT_FALSE(PathExists(PathsOf(st).WinDir + "/Dorvane.opened"));
    }
}

}  // namespace
}  // namespace dorvane::testing
