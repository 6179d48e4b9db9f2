#pragma once
// What the close tests share: a folder "Docs" with a data file and old sessions of one password, a
// close with scripted answers, and the checks of what a close and the next start leave.

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "KeyedFolderFixture.h"
#include "core/StateParts.h"
#include "core/state/FolderState.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "folder/store/FolderClose.h"
#include "folder/store/FolderOpen.h"
#include "folder/store/FolderScan.h"
#include "folder/store/FolderWipe.h"
#include "folder/store/OpenedFolder.h"
#include "folder/store/RotationJournal.h"
#include "folder/store/WipeRecord.h"
#include "support/KillHelper.h"
#include "support/WindowlessFolderUi.h"

namespace dorvane::testing {

class AnsweringFolderUi : public WindowlessFolderUi {
  public:
    explicit AnsweringFolderUi(Ui& ui) : WindowlessFolderUi(ui) {}
    bool ShowPasswordDialog() override {
        ++passwordDialogs;
        return acceptPassword;
    }
    void ShowMismatchChoice() override {
        ++mismatchChoices;
        if (state != nullptr) FolderOf(*state).FolderPasswordChoice = choice;
    }
    State* state = nullptr;
    FolderPasswordUse choice = FolderPasswordUse::Cancel;
    bool acceptPassword = false;
    int passwordDialogs = 0;
    int mismatchChoices = 0;
};

// Every regular file below a folder, by its path relative to it, with its bytes.
inline std::map<std::string, std::string> FilesBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string().substr(folder.size())] = TempHome::ReadFile(entry.path().string());
    return files;
}

// Every file left in a tree holds bytes the stored tree holds (a wipe cut short may have renamed
// its directories).
// The work name a close's wipe moved the tree to, found on the drive; "" when there is none.
inline std::string WorkNameOn(const std::string& drive) {
    for (const auto& entry : std::filesystem::directory_iterator(drive))
        if (entry.path().filename().string().starts_with(".dorvane-")) return entry.path().string();
    return {};
}

inline bool AllStored(const std::map<std::string, std::string>& now,
                      const std::map<std::string, std::string>& tree) {
    for (const auto& [path, bytes] : now) {
        bool found = false;
        for (const auto& [storedPath, storedBytes] : tree) found = found || storedBytes == bytes;
        if (!found) return false;
    }
    return true;
}

class CloseTest : public KeyedFolderTest {
  protected:
    std::string Marker() const { return PathsOf(st).WinDir + "/Dorvane.tmp"; }
    // The sessions before a close ("older" as .old) or after one rotation.
    bool SessionsAsBeforeOrRotatedOnce(const std::string& previous) const {
        const auto at = [&](const char* ext) {
            return PathExists(Session(ext)) ? TempHome::ReadFile(Session(ext)) : std::string("<none>");
        };
        const bool asBefore = at(".old") == "older" && at(".ol1") == "<none>";
        const bool rotatedOnce = at(".old") == previous && at(".ol1") == "older";
        return asBefore || rotatedOnce;
    }
    // The shared tree, noted as opened from its data file.
    void MakeTree(std::size_t total, std::uint64_t seed) {
        KeyedFolderTest::MakeTree(total, seed);
        NoteFolderOpened(st, base, drive + "Docs");
    }
    // Before a close keeping count sessions: a drive holding only a new tree "Docs", and the sessions
    // .dat = previous, .old = "older" and, unless one is kept, .ol1 = "oldest".
    void SessionsBeforeAClose(int count, const std::string& previous, std::uint64_t seed) {
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const auto& name : {".dat", ".old", ".ol1", ".ol2", ".rot"})
            std::filesystem::remove(Session(name));
        std::filesystem::remove(Marker());
        SettingsOf(st).OldFilesCount = count;
        Write(Session(".dat"), previous);
        Write(Session(".old"), "older");
        if (count != 1) Write(Session(".ol1"), "oldest");
        MakeTree(3000, seed);
    }
    // Where a close's wipe puts what it did not store.
    std::string Aside() const { return UnstoredFolderName(drive + "Docs", 1); }
    // The data file of a tree closed before: a file with other contents under the same name.
    std::string PreviousDataFile() {
        Make("Docs");
        Put("Docs/old.txt", "what the previous close stored");
        FolderTree tree = ScanFolderTree(st, ui, drive, "Docs", ScanMode::Closing);
        std::filesystem::remove(home.Path("previous.dat"));
        const std::string path = WriteData(tree, "previous.dat");
        std::filesystem::remove_all(drive + "Docs");
        return Read(path);
    }
    CloseOutcome CloseNow() { return CloseFolderToDataFile(st, ui, fui); }
    // Every message shown so far, run together, for a failure message.
    std::string Said() const {
        std::string said;
        for (const std::string& message : ui.messages) said += message;
        return said;
    }
    // A standard-1 close of a new tree Docs over a previous data file, killed at step; tree gets
    // what the tree held.
    void CloseKilledAtStep(const char* step, std::uint64_t seed, std::map<std::string, std::string>& tree) {
        Write(Session(".dat"), PreviousDataFile());
        SettingsOf(st).ErasingStandard = 1;
        MakeTree(3000, seed);
        tree = FilesBelow(drive + "Docs");
        ASSERT_EQ(RunKilledAtNamedStep(step, [&] { CloseNow(); }), ChildEnd::Killed);
    }
    // The data file of a new tree Docs in its place and the tree gone (tree gets what it held);
    // then an open of it killed once its staging folder is built.
    void OpenKilledOnceBuilt(std::uint64_t seed, std::map<std::string, std::string>& tree) {
        MakeTree(3000, seed);
        tree = FilesBelow(drive + "Docs");
        FolderTree scanned = ScanFolderTree(st, ui, drive, "Docs", ScanMode::Closing);
        std::filesystem::rename(WriteData(scanned, "written.dat"), Session(".dat"));
        ::chmod((drive + "Docs/a.txt").c_str(), 0600);
        std::filesystem::remove_all(drive + "Docs");
        ForgetFolderOpened(st, base);
        ASSERT_EQ(RunKilledAtNamedStep("open.built", [&] { OpenFolderFromDataFile(st, ui, fui); }),
                  ChildEnd::Killed);
    }
    // The contents a data file holds, by stored path below the folder.
    std::map<std::string, std::string> Stored(const std::string& path) {
        std::map<std::string, std::string> files;
        const ReadBack back = ReadData(path);
        for (const ReadBackFile& f : back.files) files[f.path.substr((drive + "Docs").size())] = f.contents;
        return files;
    }

    // Nothing of a close is left once the next start has run: no marker, no wipe record, no work
    // name beside the folder, no parked session, nothing in the work folder.
    // The drive check's write probe (its fixed name) is counted apart: it is left when a kill falls
    // between its making and its removal, and the next check of the drive removes it, not the start.
    int ExpectNothingOfOursLeft() {
        EXPECT_FALSE(PathExists(Marker()));
        EXPECT_FALSE(PathExists(WipeRecordPath(st)));
        EXPECT_FALSE(PathExists(Session(".rot")));
        for (const std::string& name : NamesIn(PathsOf(st).WinDir))
            EXPECT_FALSE(IsRotationJournalName(name)) << name;
        int probes = 0;
        for (const std::string& name : NamesIn(drive.substr(0, drive.size() - 1))) {
            if (name == "~a1b2c3d4e5f6g7h8.tmp") {
                ++probes;
                continue;
            }
            EXPECT_TRUE(name == "Docs" || name == "outside" || name.starts_with("Docs (not stored")) << name;
        }
        EXPECT_TRUE(NamesIn(PathsOf(st).TempDir.substr(0, PathsOf(st).TempDir.size() - 1)).empty());
        return probes;
    }
    // The user's data is whole in what the program offers next: the folder on the drive for a
    // close, or, when it is not there, the data file for an open.
    void ExpectWholeInWhatIsOfferedNext(const std::map<std::string, std::string>& tree) {
        if (PathExists(drive + "Docs"))
            EXPECT_EQ(FilesBelow(drive + "Docs"), tree);
        else
            EXPECT_EQ(Stored(Session(".dat")), tree);
    }

    AnsweringFolderUi fui{ui};
};

}  // namespace dorvane::testing
