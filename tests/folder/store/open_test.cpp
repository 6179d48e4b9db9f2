#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "KeyedFolderFixture.h"
#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/store/FaultyFile.h"
#include "folder/store/FolderClose.h"
#include "folder/store/FolderOpen.h"
#include "folder/store/FolderScan.h"
#include "folder/store/OpenedFolder.h"
#include "folder/store/OpeningRecord.h"
#include "folder/store/RecordedWipe.h"
#include "folder/store/WipeRecord.h"
#include "platform/FaultPlan.h"
#include "platform/KillPoint.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"
#include "support/WindowlessFolderUi.h"

namespace dorvane::testing {
namespace {

class PlainFolderUi : public WindowlessFolderUi {
  public:
    explicit PlainFolderUi(Ui& ui) : WindowlessFolderUi(ui) {}
    void MinimiseFolderWindow() override { ++minimised; }
    void ShowProgressBar(bool shown) override { barsShown += shown ? 1 : 0; }
    int minimised = 0;
    int barsShown = 0;
};

// Every entry below a folder by its relative path: bytes, read-only bit and modification time of
// files (reading a file for a close moves its access time), "<dir>" for directories.
struct Entry {
    std::string bytes;
    bool readOnly = false;
    FileTime write = 0;
    bool operator==(const Entry&) const = default;
};
std::map<std::string, Entry> EntriesBelow(const std::string& folder) {
    std::map<std::string, Entry> entries;
    if (!std::filesystem::exists(folder)) return entries;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string path = item.path().string();
        Entry entry;
        if (item.is_regular_file()) {
            struct stat info {};
            ::lstat(path.c_str(), &info);
            entry = {TempHome::ReadFile(path), (info.st_mode & S_IWUSR) == 0, GetFileTimes(path).write};
        } else {
            entry.bytes = "<dir>";
        }
        entries[path.substr(folder.size())] = entry;
    }
    return entries;
}

class OpenTest : public KeyedFolderTest {
  protected:
    // The shared tree, with an empty file and the times of one file set.
    void MakeTree(std::size_t total, std::uint64_t seed) {
        KeyedFolderTest::MakeTree(total, seed);
        Put("Docs/zero", "");
        SetFileTimes(drive + "Docs/sub/b.bin", FileTimeFromUnix(1000000000, 123456700),
                     FileTimeFromUnix(1100000000, 987654300));
    }
    // The data file of the tree, in its place; the tree itself is removed.
    void CloseByHand() {
        FolderTree tree = ScanFolderTree(st, ui, drive, "Docs", ScanMode::Closing);
        const std::string written = WriteData(tree, "written.dat");
        std::filesystem::rename(written, DataFile());
        RemoveTree();
    }
    void RemoveTree() {
        std::filesystem::permissions(drive + "Docs/a.txt", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(drive + "Docs");
    }
    void OpenNow() {
        ui.messages.clear();
        OpenFolderFromDataFile(st, ui, fui);
    }
    // Nothing but the folder (if any) at the drive root: no staging directory is left.
    std::vector<std::string> DriveNames() { return NamesIn(drive); }
    std::vector<std::string> StagingNames() {
        std::vector<std::string> names;
        for (const std::string& name : DriveNames())
            if (name.find(".opening-") != std::string::npos) names.push_back(name);
        return names;
    }

    PlainFolderUi fui{ui};
};

TEST_F(OpenTest, EachSizeClassClosedAndOpenedComesBackWhole) {
    for (const std::size_t total : {std::size_t{1000}, std::size_t{300000}, std::size_t{900000}}) {
        SCOPED_TRACE(total);
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const char* ext : {".dat", ".old", ".ol1"})
            std::filesystem::remove(SettingsOf(st).PrivateFolderLocation + "/" + base + ext);
        MakeTree(total, total);
        const auto before = EntriesBelow(drive + "Docs");
        {
            // The folder was made as new: its data file is the empty form of its name.
            FileHandle out = FileHandle::Open(DataFile(), FileHandle::Mode::CreateExclusive);
            WriteEmptyFolderFile(out, "Docs");
            out.Close();
        }
        ASSERT_EQ(CloseFolderToDataFile(st, ui, fui), CloseOutcome::Closed);
        KeysOf(st).FolderFileBase = base;
        ASSERT_FALSE(PathExists(drive + "Docs"));
        const std::string data = Read(DataFile());
        ProcessOf(st).OpenFolderFileBase.clear();
        fui.barsShown = 0;
        fui.minimised = 0;
        OpenNow();
        EXPECT_EQ(EntriesBelow(drive + "Docs"), before);
        // The bar is for a block body above 800 KB only.
        EXPECT_EQ(fui.barsShown, total > 800 * 1024 ? 1 : 0);
        EXPECT_EQ(fui.minimised, 1);
        EXPECT_EQ(Read(DataFile()), data);
        EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, base);
        EXPECT_EQ(ui.messages, std::vector<std::string>{OpenedFolderMessage(st, "Docs")});
        EXPECT_EQ(DriveNames(), std::vector<std::string>{"Docs"});
        EXPECT_EQ(ProcessOf(st).LongWorkDepth, 0);
        RemoveTree();
    }
}

TEST_F(OpenTest, TextsOfTheOpen) {
    EXPECT_EQ(OpeningCaption(std::string(21, 'a')), "Opening Folder  \\A" + std::string(20, 'a') + "...");
    EXPECT_EQ(OpeningCaption(std::string(22, 'a')), "Opening Your Folder...");
    SettingsOf(st).PrivateFolderDrive = "x:/";
    EXPECT_EQ(
        OpenedFolderMessage(st, "LETTERS"),
        "\n<Letters> FOLDER IS JUST OPEN ON x:/ DISK DRIVE !\n\nUSE YOUR FAVORITE PROGRAMS TO MANAGE IT.");
    EXPECT_EQ(OpenFolderExistsMessage(st, "x:/Letters"),
              "\n\n<Letters> FOLDER EXISTS ALREADY ON DISK DRIVE !");
}

TEST_F(OpenTest, TheEmptyFormMakesTheFolderButNeverTakesAnExistingOne) {
    {
        FileHandle out = FileHandle::Open(DataFile(), FileHandle::Mode::CreateExclusive);
        WriteEmptyFolderFile(out, "Docs");
        out.Close();
    }
    const std::string data = Read(DataFile());
    OpenNow();
    EXPECT_TRUE(IsDirectory(drive + "Docs"));
    EXPECT_EQ(ui.messages, std::vector<std::string>{OpenEmptyFolderMessage});
    EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, base);

    ProcessOf(st).OpenFolderFileBase.clear();
    Put("Docs/mine.txt", "the user's own");
    OpenNow();
    EXPECT_EQ(ui.messages, std::vector<std::string>{OpenFolderExistsMessage(st, drive + "Docs")});
    EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, "");
    EXPECT_EQ(Read(drive + "Docs/mine.txt"), "the user's own");
    EXPECT_EQ(Read(DataFile()), data);
}

TEST_F(OpenTest, RefusalsLeaveDataFileAndDiskAsTheyWere) {
    MakeTree(300000, 5);
    CloseByHand();
    const std::string data = Read(DataFile());
    struct Row {
        const char* what;
        std::function<void()> arrange;
        std::string message;
    };
    std::string damaged = data;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x5A);
    const std::vector<Row> rows = {
        {"folder on disk", [&] { Put("Docs", "a file of the same name"); },
         OpenFolderExistsMessage(st, drive + "Docs")},
        {"damaged body", [&] { Write(DataFile(), damaged); }, OpenCorruptFileMessage},
        {"another password", [&] { KeysOf(st).StrongVerifier = "SV:another"; }, WrongPasswordMessage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        Write(DataFile(), data);
        const SecretBytes keptVerifier = KeysOf(st).StrongVerifier;
        row.arrange();
        const auto driveBefore = DriveNames();
        const std::string dataBefore = Read(DataFile());
        OpenNow();
        KeysOf(st).StrongVerifier = keptVerifier;
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.front(), row.message);
        EXPECT_EQ(Read(DataFile()), dataBefore);
        EXPECT_EQ(DriveNames(), driveBefore);
        EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, "");
        EXPECT_EQ(ProcessOf(st).LongWorkDepth, 0);
    }
}

TEST_F(OpenTest, ANameThatCannotBeReadIsReportedAndTheFileKept) {
    Write(DataFile(), std::string("\x01\x05zz", 4) + std::string(40, 'q'));
    const std::string data = Read(DataFile());
    OpenNow();
    EXPECT_EQ(ui.messages, std::vector<std::string>{OpenCorruptFileMessage});
    EXPECT_EQ(Read(DataFile()), data);
    EXPECT_TRUE(DriveNames().empty());
}

TEST_F(OpenTest, ADataFileUnderThreeBytesIsDeletedAndTheProgramEnds) {
    Write(DataFile(), "ab");
    EXPECT_THROW(OpenNow(), ProcessEnded);
    EXPECT_FALSE(PathExists(DataFile()));
    EXPECT_EQ(ui.infoBoxes,
              std::vector<std::string>{"Private Folder|Now Dorvane will terminate. Run it again !"});
    EXPECT_TRUE(DriveNames().empty());
}

// Whatever call fails, the data file is as it was and the folder is either absent (nothing else
// left at the drive root) or whole.
TEST_F(OpenTest, AnyFailingFileStepLeavesTheFolderAbsentOrWhole) {
    MakeTree(300000, 41);
    const auto tree = EntriesBelow(drive + "Docs");
    CloseByHand();
    const std::string data = Read(DataFile());
    const auto prepare = [&] {
        if (PathExists(drive + "Docs")) RemoveTree();
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        ProcessOf(st).OpenFolderFileBase.clear();
        std::filesystem::remove(PathsOf(st).WinDir + "/Dorvane.opened");
        // A refused password is forgotten with its keys: each row starts from them typed.
        TypeFolderKeys();
    };
    int failures = 0, unnoted = 0;
    const auto check = [&](const FaultRun& run) {
        SCOPED_TRACE(run.row);
        EXPECT_EQ(Read(DataFile()), data);
        if (run.reported) {
            EXPECT_EQ(EntriesBelow(drive + "Docs"), tree);
            EXPECT_EQ(DriveNames(), std::vector<std::string>{"Docs"});
        }
        // A whole folder in place is always noted as opened from its data file: its close then
        // stores it without asking whether it is the one opened.
        if (PathExists(drive + "Docs")) {
            EXPECT_TRUE(IsFolderOpenedFrom(st, base, drive + "Docs")) << "a whole folder without its note";
            unnoted += IsFolderOpenedFrom(st, base, drive + "Docs") ? 0 : 1;
        }
        if (!run.reported) {
            EXPECT_FALSE(ui.messages.empty());
            // (The drive check's own probe file may be left by a failing unlink.)
            EXPECT_FALSE(PathExists(drive + "Docs"));
            EXPECT_EQ(StagingNames(), std::vector<std::string>{});
        }
        failures += run.reported ? 0 : 1;
        if (run.step && run.step->kind == FaultKind::Write && run.step->error == ENOSPC && !run.afterFinish) {
            EXPECT_FALSE(run.reported);
            EXPECT_EQ(ui.messages, std::vector<std::string>{"\n\nERROR:  DISK FULL !"});
        }
    };
    // A failing read of the mount table only leaves the drive's type unknown, and the open then
    // rightly succeeds: check holds a success to the whole result.
    const auto open = [&] {
        OpenNow();
        return ProcessOf(st).OpenFolderFileBase == base;
    };
    // Once the folder is in place, the note of what was opened is bookkeeping: a close asks about a
    // folder it cannot tell was opened.
    RunFaultTable({prepare, open, check, "open.moved", AnyStep});
    EXPECT_GT(failures, 0);
    std::cout << "open fault table: " << unnoted << " whole folders left without their note\n";
}

// Killed anywhere, the data file is as it was and the folder is absent or whole; the next start
// wipes what the staging directory held.
TEST_F(OpenTest, KilledAnywhereLeavesTheFolderAbsentOrWhole) {
    MakeTree(300000, 43);
    const auto tree = EntriesBelow(drive + "Docs");
    CloseByHand();
    const std::string data = Read(DataFile());
    int unnoted = 0, stale = 0;
    const auto prepare = [&] {
        if (PathExists(drive + "Docs")) RemoveTree();
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        std::filesystem::remove(PathsOf(st).WinDir + "/Dorvane.opened");
    };
    const auto open = [&] { OpenNow(); };
    const auto check = [&](const std::string& row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Read(DataFile()), data);
        if (PathExists(drive + "Docs")) {
            EXPECT_EQ(EntriesBelow(drive + "Docs"), tree);
        }
        RepairAfterInterruption(st, ui);
        // The staging directory's name is recorded before it is made, so none outlives the sweep.
        EXPECT_EQ(StagingNames(), std::vector<std::string>{});
        EXPECT_FALSE(PathExists(PathsOf(st).WinDir + "/Dorvane.opening"));
        if (PathExists(drive + "Docs")) {
            EXPECT_EQ(EntriesBelow(drive + "Docs"), tree);
            // Whole in place, it is the folder opened from the data file: noted, so that its
            // close asks nothing.
            EXPECT_TRUE(IsFolderOpenedFrom(st, base, drive + "Docs")) << "a whole folder without its note";
            unnoted += IsFolderOpenedFrom(st, base, drive + "Docs") ? 0 : 1;
        } else {
            // No note outlives the folder it names.
            EXPECT_FALSE(PathExists(PathsOf(st).WinDir + "/Dorvane.opened"));
            stale += PathExists(PathsOf(st).WinDir + "/Dorvane.opened");
        }
    };
    prepare();
    const std::vector<std::string> points = KillPointsOf(open);
    // The note of the folder is written while it is still the staging directory.
    ASSERT_EQ(points, (std::vector<std::string>{"replace.written", "replace.renamed", "replace.written",
                                                "replace.renamed", "open.files-recorded", "replace.written",
                                                "replace.renamed", "open.built", "open.moved"}));
    const std::size_t moved = 9;  // the folder is in place from its ninth step on
    for (std::size_t n = 1; n <= points.size(); ++n) {
        prepare();
        const ChildEnd end = RunKilledAtStep(static_cast<int>(n), open);
        check(points[n - 1] + " " + ToString(end));
        EXPECT_EQ(PathExists(drive + "Docs"), n >= moved);
    }
    prepare();
    KillMoments moments(19, TimeOfRun(open));
    for (int run = 0; run < 24; ++run) {
        prepare();
        const ChildEnd end = RunKilledAfter(moments.Next(), open);
        check("moment " + std::to_string(run) + " " + ToString(end));
    }
    std::cout << "open killed: " << unnoted << " whole folders without their note, " << stale
              << " notes outliving their folder\n";
}

// The open's first batch of unnamed files: the Open calls counted when it is recorded.
long opensAtFirstBatch = 0;
FaultPlan* countingPlan = nullptr;
void NoteOpensAtFirstBatch(const char* step) {
    if (std::string_view(step) == "open.files-recorded" && opensAtFirstBatch == 0)
        opensAtFirstBatch = countingPlan->Calls(FaultKind::Open);
}

// Killed with every file written, the next start wipes exactly the files the open made, whether
// they were made without a name and recorded in a batch or (on a file system without unnamed
// files) each under its name; files planted in the staging directory stay byte for byte, and
// the user is told where.
TEST_F(OpenTest, TheSweepWipesOnlyTheFilesTheOpenMade) {
    MakeTree(300000, 47);
    CloseByHand();
    const auto open = [&] { OpenNow(); };
    {
        FaultPlan counting;
        countingPlan = &counting;
        InstallFaultPlan(&counting);
        SetKillPointHook(NoteOpensAtFirstBatch);
        OpenNow();
        SetKillPointHook(nullptr);
        InstallFaultPlan(nullptr);
        RemoveTree();
    }
    ASSERT_GT(opensAtFirstBatch, 0);
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "each file made under its name" : "unnamed files in a batch");
        FaultPlan noUnnamedFiles;
        // The batch's first of its eight unnamed files is refused as the file system would.
        noUnnamedFiles.FailCall(FaultKind::Open, opensAtFirstBatch - 7, EOPNOTSUPP);
        if (named) InstallFaultPlan(&noUnnamedFiles);
        EXPECT_EQ(RunKilledAtNamedStep("open.built", open), ChildEnd::Killed);
        InstallFaultPlan(nullptr);
        const std::vector<std::string> staged = StagingNames();
        ASSERT_EQ(staged.size(), 1u);
        const std::string staging = drive + staged[0];
        ASSERT_TRUE(PathExists(staging + "/sub/b.bin"));
        const std::string planted = RandomBytes(5000, 3);
        Write(staging + "/planted.bin", planted);
        Write(staging + "/sub/planted.txt", "theirs");
        Make(staged[0] + "/own");
        Write(staging + "/own/kept", "");
        ui.messages.clear();
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(Read(staging + "/planted.bin"), planted);
        EXPECT_EQ(Read(staging + "/sub/planted.txt"), "theirs");
        EXPECT_EQ(Read(staging + "/own/kept"), "");
        // Nothing the open wrote is left: every stored file is gone, and the empty directory.
        std::vector<std::string> left;
        for (const auto& [path, entry] : EntriesBelow(staging)) left.push_back(path);
        EXPECT_EQ(left, (std::vector<std::string>{"/own", "/own/kept", "/planted.bin", "/sub",
                                                  "/sub/planted.txt"}));
        EXPECT_EQ(
            ui.messages,
            std::vector<std::string>{OpeningRemnantMessage(
                staging, {staging + "/own/kept", staging + "/planted.bin", staging + "/sub/planted.txt"})});
        EXPECT_FALSE(PathExists(PathsOf(st).WinDir + "/Dorvane.opening"));
        std::filesystem::remove_all(staging);
    }
}

TEST_F(OpenTest, TheSweepRemovesOnlyTheVeryDirectoryRecorded) {
    const std::string staging = Make(".Docs.opening-abc123");
    Put(".Docs.opening-abc123/plain.txt", "plain");
    RecordOpening(st, staging);
    // Another directory under the same name is the user's, whatever its name says.
    std::filesystem::rename(staging, drive + "kept");
    Make(".Docs.opening-abc123");
    Put(".Docs.opening-abc123/mine.txt", "mine");
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(Read(drive + ".Docs.opening-abc123/mine.txt"), "mine");
    EXPECT_EQ(Read(drive + "kept/plain.txt"), "plain");
    EXPECT_FALSE(PathExists(PathsOf(st).WinDir + "/Dorvane.opening"));

    // The very directory, but a file the open did not record making: it stays, and is told.
    RecordOpening(st, staging);
    ui.messages.clear();
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(Read(drive + ".Docs.opening-abc123/mine.txt"), "mine");
    EXPECT_EQ(ui.messages, std::vector<std::string>{OpeningRemnantMessage(staging, {staging + "/mine.txt"})});
    EXPECT_FALSE(PathExists(PathsOf(st).WinDir + "/Dorvane.opening"));
    std::filesystem::remove(staging + "/mine.txt");
    RecordOpening(st, staging);
    RepairAfterInterruption(st, ui);
    EXPECT_FALSE(PathExists(staging));
    EXPECT_FALSE(PathExists(PathsOf(st).WinDir + "/Dorvane.opening"));

    // Recorded by name only (killed before its identity was written): removed only while empty.
    RecordPendingOpening(st, staging);
    RepairAfterInterruption(st, ui);
    EXPECT_FALSE(PathExists(PathsOf(st).WinDir + "/Dorvane.opening"));
    Make(".Docs.opening-abc123");
    RecordPendingOpening(st, staging);
    RepairAfterInterruption(st, ui);
    EXPECT_FALSE(PathExists(staging));
    Make(".Docs.opening-abc123");
    Put(".Docs.opening-abc123/mine.txt", "mine");
    RecordPendingOpening(st, staging);
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(Read(drive + ".Docs.opening-abc123/mine.txt"), "mine");
    EXPECT_FALSE(PathExists(PathsOf(st).WinDir + "/Dorvane.opening"));
}

// A batch whose record could not be written is never handed out: a kill after its files were named
// would leave files the sweep does not know as ours.
TEST_F(OpenTest, FilesOfABatchThatWasNotRecordedAreNeverNamed) {
    const std::string staging = drive + "staging";
    Make("staging");
    RecordPendingOpening(st, staging);
    OpeningFiles files(st, staging);
    FaultPlan plan;
    plan.FailCall(FaultKind::Write, 1, ENOSPC);
    InstallFaultPlan(&plan);
    EXPECT_THROW(files.Create(staging + "/first"), RuntimeError);
    InstallFaultPlan(nullptr);
    ASSERT_TRUE(plan.Fired());
    EXPECT_FALSE(PathExists(staging + "/first"));

    FileHandle second = files.Create(staging + "/second");
    struct stat info {};
    ASSERT_EQ(::fstat(second.Fd(), &info), 0);
    std::istringstream record(TempHome::ReadFile(PathsOf(st).WinDir + "/Dorvane.opening"));
    std::string line;
    bool recorded = false;
    while (std::getline(record, line))
        if (const std::optional<WipeRecordFile> file = ParseWipeRecordFileLine(line))
            recorded = recorded || (file->device == info.st_dev && file->inode == info.st_ino);
    EXPECT_TRUE(recorded);
}

// A read of the data file that fails while the open looks at it is told as a read error: the
// password is neither refused nor forgotten, and no session is taken for a faulty one.
TEST_F(OpenTest, AReadErrorIsToldAsOneNotAsAWrongPassword) {
    MakeTree(300000, 53);
    CloseByHand();
    const std::string data = Read(DataFile());
    FaultPlan counting;
    {
        ScopedFaultPlan scoped(counting);
        OpenNow();
    }
    ASSERT_EQ(ProcessOf(st).OpenFolderFileBase, base);
    const ReadFaultRows seen = FailEachRead(
        counting.Calls(FaultKind::Read), data,
        [&] {
            if (PathExists(drive + "Docs")) RemoveTree();
            ProcessOf(st).OpenFolderFileBase.clear();
        },
        [&] { OpenNow(); },
        [&] {
            if (ProcessOf(st).OpenFolderFileBase != base) {
                EXPECT_EQ(ui.messages.size(), 1u);
                EXPECT_FALSE(PathExists(drive + "Docs"));
            }
        });
    EXPECT_GT(seen.rows, 3);
    std::cout << "open read errors: " << seen.rows << " rows, " << seen.wrongPassword
              << " told as a wrong password\n";
}

// The wipe of a failed open's staging directory that fails in turn leaves its plain files under a
// record the next start finishes: they are never unlinked without being overwritten.
long overwrites = 0;
void CountOverwrites(const char* step) {
    if (std::string_view(step) == "wipe.overwritten") ++overwrites;
}

TEST_F(OpenTest, AStagingWipeThatFailsIsLeftRecordedForTheNextStart) {
    SettingsOf(st).ErasingStandard = 1;
    MakeTree(300000, 59);
    CloseByHand();
    FaultPlan counting;
    {
        ScopedFaultPlan scoped(counting);
        OpenNow();
    }
    ASSERT_EQ(ProcessOf(st).OpenFolderFileBase, base);
    RemoveTree();
    ProcessOf(st).OpenFolderFileBase.clear();
    const long writes = counting.Calls(FaultKind::Write);
    const long looks = counting.Calls(FaultKind::Status);
    const long opens = counting.Calls(FaultKind::Open);
    int unlinkedUnwiped = 0, rows = 0;
    // The build's last writes fail, and with them every look and open of the wipe that follows.
    for (long w = writes; w > writes - 3 && w > 0; --w) {
        SCOPED_TRACE("write #" + std::to_string(w));
        FaultPlan plan;
        plan.FailCall(FaultKind::Write, w, ENOSPC);
        for (long n = looks / 2; n <= looks + 400; ++n) plan.FailCall(FaultKind::Status, n, EIO);
        for (long n = opens / 2; n <= opens + 400; ++n) plan.FailCall(FaultKind::Open, n, EIO);
        overwrites = 0;
        SetKillPointHook(CountOverwrites);
        {
            ScopedFaultPlan scoped(plan);
            OpenNow();
        }
        SetKillPointHook(nullptr);
        if (ProcessOf(st).OpenFolderFileBase == base) {
            RemoveTree();
            ProcessOf(st).OpenFolderFileBase.clear();
            continue;
        }
        ++rows;
        const bool recorded =
            PathExists(PathsOf(st).WinDir + "/Dorvane.opening") || PathExists(WipeRecordPath(st));
        const bool left = !StagingNames().empty() || DriveNames().size() > 0;
        if (!recorded && overwrites == 0) {
            ++unlinkedUnwiped;
            ADD_FAILURE() << "the staging files went without a wipe or a record";
        }
        if (left) {
            EXPECT_TRUE(recorded);
        }
        ui.messages.clear();
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(DriveNames(), std::vector<std::string>{});
        EXPECT_FALSE(PathExists(PathsOf(st).WinDir + "/Dorvane.opening"));
        EXPECT_FALSE(PathExists(WipeRecordPath(st)));
    }
    EXPECT_GT(rows, 0);
    std::cout << "staging wipe failing: " << rows << " rows, " << unlinkedUnwiped
              << " unlinked without a wipe or a record\n";
}

// A folder of many files makes a record of many lines: the next start after a kill wipes every file
// the record names, however long it has grown, and leaves nothing in plain.
TEST_F(OpenTest, AKilledOpenOfManyFilesIsWipedWhole) {
    MakeTree(3000, 61);
    for (int d = 0; d < 4; ++d) {
        Make("Docs/many" + std::to_string(d));
        for (int f = 0; f < 600; ++f)
            Put("Docs/many" + std::to_string(d) + "/file-" + std::to_string(f) + ".txt", std::to_string(f));
    }
    CloseByHand();
    EXPECT_EQ(RunKilledAtNamedStep("open.built", [&] { OpenNow(); }), ChildEnd::Killed);
    const std::vector<std::string> staged = StagingNames();
    ASSERT_EQ(staged.size(), 1u);
    const std::string record = PathsOf(st).WinDir + "/Dorvane.opening";
    ASSERT_GT(FileLength(record), 2 * 65536) << "the record is not long enough to show the fault";
    ui.messages.clear();
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(DriveNames(), std::vector<std::string>{});
    EXPECT_FALSE(PathExists(record));
    for (const std::string& message : ui.messages)
        EXPECT_EQ(message.find("FILES IT DID NOT WRITE"), std::string::npos) << message;
}

// The notes are a record like the others: one under a second name is not ours and notes nothing, and
// the next note replaces it with ours, leaving the other name as it was.
TEST_F(OpenTest, ANoteFileThatIsNotOursNotesNothing) {
    const std::string folder = Make("Docs");
    NoteFolderOpened(st, base, folder);
    ASSERT_TRUE(IsFolderOpenedFrom(st, base, folder));
    const std::string notes = PathsOf(st).WinDir + "/Dorvane.opened";
    const std::string other = home.Path("other-name");
    ASSERT_EQ(::link(notes.c_str(), other.c_str()), 0);
    const std::string planted = Read(notes);
    EXPECT_FALSE(IsFolderOpenedFrom(st, base, folder));
    NoteFolderOpened(st, base, folder);
    EXPECT_TRUE(IsFolderOpenedFrom(st, base, folder));
    EXPECT_EQ(Read(other), planted);
}

// Files asked for by several threads at once, many batches' worth, the later batches made while
// the files before are still handed out: each file is in the record when it is handed out, under
// the name asked for, and no file is handed out twice.
TEST_F(OpenTest, FilesAskedForOnSeveralThreadsAreEachRecordedBeforeTheyAreHandedOut) {
    const std::string staging = drive + "staging";
    Make("staging");
    RecordPendingOpening(st, staging);
    OpeningFiles files(st, staging);
    constexpr int Threads = 4;
    constexpr int EachMakes = 400;
    const std::string recordPath = PathsOf(st).WinDir + "/Dorvane.opening";
    // Whether the record held the file when it was handed out.
    std::vector<std::vector<char>> recordedAtHand(Threads, std::vector<char>(EachMakes, 0));
    std::vector<std::set<std::pair<dev_t, ino_t>>> made(Threads);
    const auto recorded = [&recordPath](const struct stat& info) {
        std::istringstream record(TempHome::ReadFile(recordPath));
        std::string line;
        while (std::getline(record, line))
            if (const std::optional<WipeRecordFile> file = ParseWipeRecordFileLine(line))
                if (file->device == info.st_dev && file->inode == info.st_ino) return true;
        return false;
    };
    {
        std::vector<std::jthread> makers;
        for (int t = 0; t < Threads; ++t) {
            makers.emplace_back([&, t] {
                for (int i = 0; i < EachMakes; ++i) {
                    const FileHandle file =
                        files.Create(staging + "/t" + std::to_string(t) + "-" + std::to_string(i));
                    struct stat info {};
                    ::fstat(file.Fd(), &info);
                    // Looked up for a few only: the record grows to hundreds of lines.
                    if (i % 50 == 0) recordedAtHand[t][i] = recorded(info) ? 1 : 0;
                    made[t].insert({info.st_dev, info.st_ino});
                }
            });
        }
    }
    std::set<std::pair<dev_t, ino_t>> all;
    for (int t = 0; t < Threads; ++t) {
        all.insert(made[t].begin(), made[t].end());
        for (int i = 0; i < EachMakes; i += 50) EXPECT_TRUE(recordedAtHand[t][i]) << t << " " << i;
        for (int i = 0; i < EachMakes; ++i) {
            struct stat info {};
            const std::string path = staging + "/t" + std::to_string(t) + "-" + std::to_string(i);
            ASSERT_EQ(::lstat(path.c_str(), &info), 0) << path;
            EXPECT_EQ(info.st_nlink, 1u) << path;
            EXPECT_TRUE(recorded(info)) << path;
        }
    }
    EXPECT_EQ(all.size(), static_cast<std::size_t>(Threads * EachMakes));
}

}  // namespace
}  // namespace dorvane::testing
