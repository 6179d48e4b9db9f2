#include <fcntl.h>
#include <sys/stat.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>

#include "CloseFixture.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/DialogExchange.h"
#include "core/state/FolderState.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/store/CodedName.h"
#include "folder/store/FaultyFile.h"
#include "folder/store/FolderClose.h"
#include "folder/store/FolderOpen.h"
#include "folder/store/FolderScan.h"
#include "folder/store/FolderWipe.h"
#include "folder/store/OpenedFolder.h"
#include "folder/store/RecordedWipe.h"
#include "folder/store/RotationJournal.h"
#include "folder/store/Sessions.h"
#include "folder/store/WipeRecord.h"
#include "platform/FaultPlan.h"
#include "platform/KillPoint.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"
#include "support/WindowlessFolderUi.h"

namespace dorvane::testing {
namespace {

TEST_F(CloseTest, EachSizeClassIsStoredWholeAndTheTreeRemoved) {
    for (const std::size_t total : {std::size_t{1000}, std::size_t{300000}, std::size_t{900000}}) {
        SCOPED_TRACE(total);
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        std::filesystem::remove(Session(".old"));
        const std::string previous = PreviousDataFile();
        Write(Session(".dat"), previous);
        MakeTree(total, total);
        const auto before = FilesBelow(drive + "Docs");
        ui.messages.clear();

        EXPECT_EQ(CloseNow(), CloseOutcome::Closed);
        EXPECT_FALSE(PathExists(drive + "Docs"));
        EXPECT_EQ(Stored(Session(".dat")), before);
        EXPECT_EQ(ReadData(Session(".dat")).encoding,
                  total < 250000 ? FolderEncoding::Compressed : FolderEncoding::Block);
        EXPECT_EQ(Read(Session(".old")), previous);
        EXPECT_FALSE(PathExists(Marker()));
        EXPECT_FALSE(PathExists(Session(".rot")));
        EXPECT_TRUE(KeysOf(st).FolderFileBase.empty());
        EXPECT_FALSE(FolderOf(st).FolderClosePause);
        EXPECT_EQ(ui.sleeps.back(), 1600);
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        KeysOf(st).FolderFileBase = base;
    }
}

TEST_F(CloseTest, AnEmptyFormDataFileGivesItsOldSessionACopyOfTheNewOne) {
    Write(Session(".dat"), CodeDirName("Docs"));
    MakeTree(500, 3);
    EXPECT_EQ(CloseNow(), CloseOutcome::Closed);
    EXPECT_EQ(Read(Session(".old")), Read(Session(".dat")));
    EXPECT_EQ(Stored(Session(".dat")).size(), 3u);
}

TEST_F(CloseTest, AnEmptyFolderBecomesTheEmptyFormAndKeepsStoredContentAsAnOldSession) {
    const std::string previous = PreviousDataFile();
    Write(Session(".dat"), previous);
    Make("Docs");
    NoteFolderOpened(st, base, drive + "Docs");
    EXPECT_EQ(CloseNow(), CloseOutcome::Closed);
    EXPECT_EQ(Read(Session(".dat")), CodeDirName("Docs"));
    EXPECT_EQ(Read(Session(".old")), previous);
    EXPECT_FALSE(PathExists(drive + "Docs"));
    EXPECT_EQ(ui.messages, std::vector<std::string>{CloseEmptyFolderMessage});

    // Closing the empty form again replaces it and rotates nothing.
    KeysOf(st).FolderFileBase = base;
    Make("Docs");
    EXPECT_EQ(CloseNow(), CloseOutcome::Closed);
    EXPECT_EQ(Read(Session(".old")), previous);
    EXPECT_FALSE(PathExists(Session(".ol1")));
}

TEST_F(CloseTest, EveryRefusalLeavesDataFileSessionsAndTreeAsTheyWere) {
    const std::string previous = PreviousDataFile();
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::string message;
    } cases[] = {
        {"marker present", [&] { Write(Marker(), base); }, CloseMarkerPresentMessage},
        {"read-only answered No",
         [&] {
             SettingsOf(st).ReadOnlyFolder = true;
             ui.messageAnswers.push_back(Answer::No);
         },
         CloseReadOnlyQuestion},
        {"folder holding the work directory",
         [&] {
             Make("Docs/work");
             PathsOf(st).TempDir = drive + "Docs/work/";
         },
         CloseSystemFolderMessage},
        {"folder is a symlink",
         [&] {
             std::filesystem::rename(drive + "Docs", drive + "Real");
             ::symlink((drive + "Real").c_str(), (drive + "Docs").c_str());
         },
         CloseMissingFolderMessage(st, drive + "Docs")},
        {"a FIFO in the tree", [&] { ::mkfifo((drive + "Docs/pipe").c_str(), 0600); },
         ScanRefusalMessage(drive + "Docs/pipe")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        Write(Session(".dat"), previous);
        Write(Session(".old"), "older");
        std::filesystem::remove(Marker());
        MakeTree(2000, 5);
        const std::string tempDir = PathsOf(st).TempDir;
        c.arrange();
        const auto before = FilesBelow(drive);
        ui.messages.clear();
        KeysOf(st).FolderFileBase = base;

        EXPECT_EQ(CloseNow(), CloseOutcome::NotClosed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], c.message);
        EXPECT_EQ(FilesBelow(drive), before);
        EXPECT_EQ(Read(Session(".dat")), previous);
        EXPECT_EQ(Read(Session(".old")), "older");
        EXPECT_FALSE(PathExists(Session(".ol1")));
        // A marker this close did not write is a repair the next start still owes.
        EXPECT_EQ(PathExists(Marker()), std::string(c.what) == "marker present");
        SettingsOf(st).ReadOnlyFolder = false;
        PathsOf(st).TempDir = tempDir;
    }
}

TEST_F(CloseTest, ADataFileOfAnotherPasswordIsLeftAlone) {
    const std::string previous = PreviousDataFile();
    Write(Session(".dat"), previous);
    MakeTree(2000, 9);
    const auto before = FilesBelow(drive);
    KeysOf(st).NormalVerifier = "another one";
    KeysOf(st).StrongVerifier = "and another";
    EXPECT_EQ(CloseNow(), CloseOutcome::NotClosed);
    EXPECT_EQ(Read(Session(".dat")), previous);
    EXPECT_FALSE(PathExists(Session(".old")));
    EXPECT_EQ(FilesBelow(drive), before);
    EXPECT_EQ(ui.messages, std::vector<std::string>{WrongPasswordMessage});
}

TEST_F(CloseTest, AnUnfinishedDataFileIsReplacedByTheNewestOldSessionAndKeptAside) {
    const std::string previous = PreviousDataFile();
    // Cut short before its trailer, as a close stopped half-way leaves it.
    const std::string cut = previous.substr(0, previous.size() - 30);
    Write(Session(".dat"), cut);
    Write(Session(".ol1"), previous);
    Write(Session(".olx"), "not a session");
    MakeTree(2000, 13);
    const auto before = FilesBelow(drive);
    EXPECT_EQ(CloseNow(), CloseOutcome::NotClosed);
    EXPECT_EQ(Read(Session(".dat")), previous);
    EXPECT_EQ(Read(Session(".bad")), cut);
    EXPECT_EQ(ListsOf(st).SessionFileCount, 1);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0], FaultyFileMessage);
    EXPECT_EQ(ui.messages[1], "\n" + Session(".ol1") + " FILE\n\nHAS BEEN RECOVERED AUTOMATICALLY !");
    EXPECT_EQ(FilesBelow(drive), before);
}

TEST_F(CloseTest, AnOrdinaryFolderIsClosedUnderTheNameEntered) {
    Make("Letters");
    Put("Letters/one", "first letter");
    const auto before = FilesBelow(drive + "Letters");
    fui.state = &st;
    fui.choice = FolderPasswordUse::ClosingExistingFolder;
    fui.acceptPassword = true;
    ui.enterAnswers.push_back("lETTERS");
    EXPECT_EQ(CloseNow(), CloseOutcome::Closed);
    EXPECT_EQ(ui.enterPrompts, std::vector<std::string>{"Enter name of folder"});
    EXPECT_EQ(DialogOf(st).DialogCaption, "Close folder");
    EXPECT_EQ(DialogOf(st).PasswordPrompt, "Please, re-enter password");
    const ReadBack back = ReadData(Session(".dat"));
    EXPECT_EQ(back.name, "Letters");
    ASSERT_EQ(back.files.size(), 1u);
    EXPECT_EQ(back.files[0].contents, "first letter");
    EXPECT_FALSE(PathExists(drive + "Letters"));
    EXPECT_FALSE(PathExists(Session(".old")));
}

TEST_F(CloseTest, ANameTooLongToCodeIsRefusedBeforeAnythingIsWritten) {
    // Symbols without case in one byte each: their code grows past the 255 bytes a name may take.
    std::string name = "L";
    for (std::uint64_t seed = 5; name.size() < 250;)
        name.push_back(static_cast<char>(0xA0 + NextRandom(seed) % 32));
    ASSERT_THROW(CodeDirName(name), RuntimeError);
    Make(name);
    Put(name + "/one", "first letter");
    const auto before = FilesBelow(drive);
    fui.state = &st;
    fui.choice = FolderPasswordUse::ClosingExistingFolder;
    fui.acceptPassword = true;
    ui.enterAnswers.push_back(name);
    EXPECT_EQ(CloseNow(), CloseOutcome::NotClosed);
    EXPECT_EQ(ui.messages, std::vector<std::string>{CloseNameTooLongMessage});
    EXPECT_FALSE(PathExists(Session(".dat")));
    EXPECT_FALSE(PathExists(Marker()));
    EXPECT_EQ(FilesBelow(drive), before);
}

TEST_F(CloseTest, ADataFileUnderThreeBytesIsDeletedAndTheProgramEnds) {
    Write(Session(".dat"), "ab");
    MakeTree(2000, 15);
    const auto before = FilesBelow(drive);
    EXPECT_THROW(CloseNow(), ProcessEnded);
    EXPECT_FALSE(PathExists(Session(".dat")));
    EXPECT_EQ(ui.infoBoxes,
              std::vector<std::string>{"Private Folder|Now Dorvane will terminate. Run it again !"});
    EXPECT_EQ(FilesBelow(drive), before);
    EXPECT_EQ(ProcessOf(st).LongWorkDepth, 0);
}

TEST_F(CloseTest, ADataFileWhoseNameCannotBeReadIsReportedAndKept) {
    const std::string damaged = std::string("\x05\xF0") + "no name in here at all";
    Write(Session(".dat"), damaged);
    MakeTree(2000, 17);
    const auto before = FilesBelow(drive);
    EXPECT_EQ(CloseNow(), CloseOutcome::NotClosed);
    EXPECT_EQ(Read(Session(".dat")), damaged);
    EXPECT_EQ(ui.messages, std::vector<std::string>{CorruptFolderFileMessage});
    EXPECT_EQ(FilesBelow(drive), before);
}

TEST_F(CloseTest, NoDataFileAndTheChoiceCancelledChangesNothing) {
    MakeTree(2000, 11);
    const auto before = FilesBelow(drive);
    EXPECT_EQ(CloseNow(), CloseOutcome::NotClosed);
    EXPECT_EQ(fui.mismatchChoices, 1);
    EXPECT_EQ(fui.passwordDialogs, 0);
    EXPECT_FALSE(PathExists(Session(".dat")));
    EXPECT_EQ(FilesBelow(drive), before);
}

// After a failing file step anywhere, either the close is whole (data file complete, tree gone)
// or nothing is lost: the tree is as it was, and the data file and old sessions are as before, or
// the new data file is complete, or the marker says the data file is not (and the repair at the
// next start puts the previous session back).
TEST_F(CloseTest, AnyFailingFileStepLosesNothing) {
    const std::string previous = PreviousDataFile();
    std::map<std::string, std::string> tree;
    const auto prepare = [&] {
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const auto& name : {".dat", ".old", ".ol1", ".rot"}) std::filesystem::remove(Session(name));
        std::filesystem::remove(Marker());
        std::filesystem::remove(WipeRecordPath(st));
        Write(Session(".dat"), previous);
        Write(Session(".old"), "older");
        MakeTree(300000, 21);
        tree = FilesBelow(drive + "Docs");
        KeysOf(st).FolderFileBase = base;
        ui.messages.clear();
    };
    const auto check = [&](const FaultRun& run) {
        SCOPED_TRACE(run.row);
        if (PathExists(Marker())) {
            EXPECT_FALSE(run.reported);
        }
        RepairAfterInterruption(st, ui);
        ExpectNothingOfOursLeft();
        const auto now = FilesBelow(drive + "Docs");
        EXPECT_TRUE(now.empty() || now == tree);
        const std::string dat = PathExists(Session(".dat")) ? Read(Session(".dat")) : "";
        if (run.reported) {
            if (!run.fired) {
                EXPECT_TRUE(now.empty());
            }
            EXPECT_TRUE(AllStored(now, tree));
            EXPECT_EQ(Stored(Session(".dat")), tree);
            EXPECT_EQ(Read(Session(".old")), previous);
            EXPECT_EQ(Read(Session(".ol1")), "older");
            return;
        }
        EXPECT_FALSE(ui.messages.empty());
        if (dat == previous) {
            EXPECT_EQ(now, tree);
            EXPECT_TRUE(SessionsAsBeforeOrRotatedOnce(previous));
        } else {
            // The new data file is whole; whatever the tree lost, it holds.
            EXPECT_EQ(Stored(Session(".dat")), tree);
            EXPECT_EQ(Read(Session(".old")), previous);
            EXPECT_TRUE(AllStored(now, tree));
        }
        // A full disk while writing is told as such.
        if (run.step && run.step->kind == FaultKind::Write && run.step->error == ENOSPC) {
            EXPECT_NE(
                std::find_if(ui.messages.begin(), ui.messages.end(),
                             [](const std::string& text) { return text.ends_with("ERROR:  DISK FULL !"); }),
                ui.messages.end());
        }
    };
    // A failing read of the mount table only leaves the drive's type unknown, and the close then
    // rightly succeeds: check holds a success to the whole result.
    FaultCase table{prepare, [&] { return CloseNow() == CloseOutcome::Closed; }, check, {}, AnyStep};
    // A failing look-up, folder removal or permission change is met by the wipe, once the data file
    // is whole: the close stands, what could not be wiped is owed and told. Our own records'
    // removal is past the user's operation. A close makes no folder.
    table.newerKinds = {{FaultKind::Status, AnyStep},
                        {FaultKind::MakeFolder, NoStep},
                        {FaultKind::RemoveFolder, AnyStep},
                        {FaultKind::Permissions, AnyStep},
                        {FaultKind::Bookkeeping, AnyStep}};
    const long steps = RunFaultTable(table);
    EXPECT_GT(steps, 20);
    std::cout << "close fault table: " << steps << " calls failed in turn\n";
}

// After a failing file step anywhere, a folder the close leaves whole in its place (not stored, or
// stored with its wipe never begun: "... IT IS STILL OPEN ON DISK DRIVE.") is still noted as opened
// from its data file, and the next close asks nothing and pushes no old session out: when the data
// file already holds that very tree, it is not stored again.
TEST_F(CloseTest, AFolderLeftWholeByAFailedCloseStaysNotedAndIsNotStoredTwice) {
    const std::string previous = PreviousDataFile();
    std::map<std::string, std::string> tree;
    int unnoted = 0, asked = 0, pushedOut = 0;
    const auto prepare = [&] {
        SessionsBeforeAClose(1, previous, 23);
        tree = FilesBelow(drive + "Docs");
        KeysOf(st).FolderFileBase = base;
        ui.messages.clear();
    };
    const auto check = [&](const FaultRun& run) {
        SCOPED_TRACE(run.row);
        RepairAfterInterruption(st, ui);
        if (!PathExists(drive + "Docs")) return;
        ASSERT_EQ(FilesBelow(drive + "Docs"), tree);
        EXPECT_TRUE(IsFolderOpenedFrom(st, base, drive + "Docs"));
        unnoted += IsFolderOpenedFrom(st, base, drive + "Docs") ? 0 : 1;
        ui.messages.clear();
        KeysOf(st).FolderFileBase = base;
        EXPECT_EQ(CloseNow(), CloseOutcome::Closed);
        asked += std::count(ui.messages.begin(), ui.messages.end(), CloseNotOpenedQuestion);
        EXPECT_EQ(std::count(ui.messages.begin(), ui.messages.end(), CloseNotOpenedQuestion), 0);
        EXPECT_EQ(Stored(Session(".dat")), tree);
        EXPECT_EQ(Read(Session(".old")), previous);
        pushedOut += Read(Session(".old")) == previous ? 0 : 1;
    };
    FaultCase table{prepare, [&] { return CloseNow() == CloseOutcome::Closed; }, check, {}, AnyStep};
    table.errors = {ENOSPC, EIO};
    table.newerKinds = {{FaultKind::Status, AnyStep}, {FaultKind::Bookkeeping, AnyStep}};
    const long steps = RunFaultTable(table);
    std::cout << "close fault table: " << steps << " calls failed in turn; left whole: " << unnoted
              << " unnoted, " << asked << " next closes asked, " << pushedOut << " pushed a session out\n";
}

namespace {
// Writes bytes to an unnamed file in folder and only then links it under name.
void AppearWhole(const std::string& folder, const std::string& name, const std::string& bytes) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0644);
    if (fd < 0) throw std::runtime_error("no unnamed file in " + folder);
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const bool linked = written && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, (folder + "/" + name).c_str(),
                                            AT_SYMLINK_FOLLOW) == 0;
    ::close(fd);
    if (!linked) throw std::runtime_error("cannot write " + folder + "/" + name);
}
}  // namespace

// A close killed at each of its steps and at seeded moments, with the wipe at erasing standards 0
// and 1 and a program writing a file into the folder as the wipe begins, then the next start and
// the next close: the user's data is whole in what the program offers next, the old sessions are as
// before or rotated once, nothing of ours is left, nothing of the user's touched, what was written
// late is kept aside, and no data file ever holds fewer of the folder's files than the one it
// replaced. DORVANE_KILL_RUNS sets the number of moments per standard (8 unless set).
TEST_F(CloseTest, KilledAnywhereThenRepairedLosesNothingAndLeavesNothing) {
    const std::string previous = PreviousDataFile();
    const int moments = KillRunCount(8);
    static std::string writerDrive;
    writerDrive = drive;
    // The writer stands for another program, yet runs inside the child that is killed: its file must
    // appear whole or not at all, or a kill landing inside its own write would look like a loss.
    SetStepAlongside([](const char* step) {
        if (std::strcmp(step, "close.tree-moved") == 0)
            AppearWhole(WorkNameOn(writerDrive) + "/sub", "late.txt", "written while wiping");
    });
    std::map<std::string, std::string> tree;
    const auto prepare = [&] {
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const auto& name : {".dat", ".old", ".ol1", ".rot"}) std::filesystem::remove(Session(name));
        std::filesystem::remove(Marker());
        std::filesystem::remove(WipeRecordPath(st));
        Write(Session(".dat"), previous);
        Write(Session(".old"), "older");
        Put("outside", "the user's own");
        // The block road once, the compressed road with the wipe's overwriting.
        MakeTree(SettingsOf(st).ErasingStandard == 0 ? 300000 : 3000, 31);
        tree = FilesBelow(drive + "Docs");
        KeysOf(st).FolderFileBase = base;
    };
    const auto close = [&] { CloseNow(); };
    KillTally tally{"close"};
    int losses = 0, leftovers = 0, probes = 0, asBefore = 0, asAfter = 0, neither = 0, fewer = 0;
    const auto failures = [] {
        return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    };
    const auto check = [&](const std::string& row, ChildEnd end) {
        SCOPED_TRACE(row);
        tally.Count(end, PathExists(Marker()) || PathExists(WipeRecordPath(st)));
        const int failuresBefore = failures();
        RepairAfterInterruption(st, ui);
        const auto now = FilesBelow(drive + "Docs");
        const std::string dat = PathExists(Session(".dat")) ? Read(Session(".dat")) : "";
        if (dat == previous) {
            EXPECT_EQ(now, tree);
            EXPECT_TRUE(SessionsAsBeforeOrRotatedOnce(previous));
        } else {
            EXPECT_EQ(Stored(Session(".dat")), tree);
            EXPECT_EQ(Read(Session(".old")), previous);
            EXPECT_EQ(Read(Session(".ol1")), "older");
            EXPECT_TRUE(now.empty() || now == tree);
        }
        asBefore += dat == previous && now == tree;
        asAfter += dat != previous && now.empty();
        neither += !(dat == previous && now == tree) && !(dat != previous && now.empty());
        EXPECT_EQ(Read(drive + "outside"), "the user's own");
        // What was written while wiping is never offered as the folder, and never lost.
        if (PathExists(Aside())) {
            EXPECT_EQ(FilesBelow(Aside()),
                      (std::map<std::string, std::string>{{"/sub/late.txt", "written while wiping"}}));
        }
        const int afterData = failures();
        losses += afterData != failuresBefore;
        probes += ExpectNothingOfOursLeft();
        leftovers += failures() != afterData;

        // The next close stores the whole folder, or finds none: never a part of it over the whole.
        const std::size_t heldBefore = Stored(Session(".dat")).size();
        KeysOf(st).FolderFileBase = base;
        ui.messageAnswers.clear();
        if (PathExists(drive + "Docs")) CloseNow();
        EXPECT_EQ(Stored(Session(".dat")), tree);
        fewer += Stored(Session(".dat")).size() < heldBefore;
    };
    for (const int standard : {0, 1}) {
        SettingsOf(st).ErasingStandard = standard;
        prepare();
        // Each step once: the wipe's own steps repeat for every file.
        std::vector<std::string> points = KillPointsOf(close);
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        ASSERT_GE(points.size(), 8u);
        for (const std::string& point : points) {
            prepare();
            const ChildEnd end = RunKilledAtNamedStep(point, close);
            check("standard " + std::to_string(standard) + " " + point + " " + ToString(end), end);
        }
        prepare();
        KillMoments at(17 + standard, TimeOfRun(close));
        for (int run = 0; run < moments; ++run) {
            prepare();
            const ChildEnd end = RunKilledAfter(at.Next(), close);
            check("standard " + std::to_string(standard) + " moment " + std::to_string(run) + " " +
                      ToString(end),
                  end);
        }
    }
    SetStepAlongside(nullptr);
    std::cout << "close kill runs: " << tally.runs << " runs, " << tally.killed << " killed, " << losses
              << " with data not whole, " << asBefore << " as before, " << asAfter << " as after, " << neither
              << " neither, " << leftovers << " with something of ours left, " << fewer
              << " next closes storing fewer files, " << probes << " drive-check probes left\n";
}

// At each durable step of the close's wipe, killed there, then the next start: the folder is not
// offered half wiped (it was, and the next close stored the zeroed files over the good data file).
TEST_F(CloseTest, KilledWhileWipingThenClosedAgainLosesNothing) {
    for (const int standard : {1, 0}) {
        for (const char* point :
             {"close.wipe-recorded", "close.tree-moved", "wipe.overwrite-begun", "wipe.overwritten",
              "wipe.dirs-renamed", "wipe.file-deleted", "wipe.dirs-removed", "wipe.settled"}) {
            // Nothing is overwritten or renamed at standard 0.
            if (standard == 0 &&
                (std::strncmp(point, "wipe.overwr", 11) == 0 || std::strcmp(point, "wipe.dirs-renamed") == 0))
                continue;
            SCOPED_TRACE(std::to_string(standard) + " " + point);
            std::filesystem::remove_all(drive);
            ::mkdir(drive.c_str(), 0700);
            for (const auto& name : {".dat", ".old", ".ol1", ".ol2", ".rot"})
                std::filesystem::remove(Session(name));
            std::filesystem::remove(Marker());
            SettingsOf(st).ErasingStandard = standard;
            Write(Session(".dat"), PreviousDataFile());
            MakeTree(3000, 41);
            const auto tree = FilesBelow(drive + "Docs");
            KeysOf(st).FolderFileBase = base;
            ui.messages.clear();
            EXPECT_EQ(RunKilledAtNamedStep(point, [&] { CloseNow(); }), ChildEnd::Killed);
            RepairAfterInterruption(st, ui);
            // Once its record is gone, the wipe is over and there is nothing to tell.
            if (std::strcmp(point, "wipe.settled") == 0)
                EXPECT_TRUE(ui.messages.empty());
            else
                EXPECT_EQ(ui.messages,
                          std::vector<std::string>{FinishedWipeMessage(drive + "Docs", {}, "", {})});
            if (PathExists(drive + "Docs")) {
                EXPECT_EQ(FilesBelow(drive + "Docs"), tree) << "the folder offered for closing is not whole";
                KeysOf(st).FolderFileBase = base;
                CloseNow();
            }
            EXPECT_EQ(Stored(Session(".dat")), tree);
            ExpectNothingOfOursLeft();
        }
    }
}

// The box that says the last closing is finished comes once: a record that cannot be removed
// after it, whether the start finished the wipe or found only the record left, is dropped quietly
// by the start after (the box came again at every start).
TEST_F(CloseTest, AFinishedWipeIsToldOnceWhenItsRecordCannotBeRemoved) {
    static FaultPlan* failing = nullptr;
    // Once the stored files are gone, the next removal is the record's.
    const KillPointHook hook = [](const char* step) {
        if (std::strcmp(step, "wipe.dirs-removed") == 0) InstallFaultPlan(failing);
    };
    for (const char* point : {"wipe.overwritten", "wipe.dirs-removed"}) {
        SCOPED_TRACE(point);
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        SettingsOf(st).ErasingStandard = 1;
        Write(Session(".dat"), PreviousDataFile());
        MakeTree(3000, 59);
        KeysOf(st).FolderFileBase = base;
        ui.messages.clear();
        ASSERT_EQ(RunKilledAtNamedStep(point, [&] { CloseNow(); }), ChildEnd::Killed);
        FaultPlan plan;
        plan.FailCall(FaultKind::Unlink, 1, EIO);
        failing = &plan;
        const bool recordLeftAlone = std::strcmp(point, "wipe.dirs-removed") == 0;
        if (recordLeftAlone) InstallFaultPlan(&plan);
        SetKillPointHook(hook);
        RepairAfterInterruption(st, ui);
        SetKillPointHook(nullptr);
        InstallFaultPlan(nullptr);
        ASSERT_TRUE(plan.Fired());
        EXPECT_TRUE(PathExists(WipeRecordPath(st)));
        EXPECT_EQ(ui.messages, std::vector<std::string>{FinishedWipeMessage(drive + "Docs", {}, "", {})});

        ui.messages.clear();
        RepairAfterInterruption(st, ui);
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        EXPECT_FALSE(PathExists(WipeRecordPath(st)));
        ExpectNothingOfOursLeft();
    }
}

// The wait window of a wipe the next start finishes stands at the centre of the main window to
// come: there is no window yet to centre it on (it stood at the screen's corner, cut off).
TEST_F(CloseTest, TheWipeTheNextStartFinishesShowsItsBoxAtTheScreenCentre) {
    struct CentreUi : ScriptedUi {
        std::vector<std::pair<int, int>> centres;
        void ShowWaitForm(const DialogExchange& cells) override {
            centres.emplace_back(cells.WaitCentreX, cells.WaitCentreY);
            ScriptedUi::ShowWaitForm(cells);
        }
    };
    SettingsOf(st).ErasingStandard = 1;
    Write(Session(".dat"), PreviousDataFile());
    MakeTree(3000, 53);
    KeysOf(st).FolderFileBase = base;
    ASSERT_EQ(RunKilledAtNamedStep("wipe.overwritten", [&] { CloseNow(); }), ChildEnd::Killed);
    LookOf(st).MainFormLeft = 3000;
    LookOf(st).MainFormWidth = 6000;
    LookOf(st).MainFormTop = 2000;
    LookOf(st).MainFormHeight = 4000;
    CentreUi next;
    RepairAfterInterruption(st, next);
    ASSERT_FALSE(next.centres.empty());
    for (const auto& centre : next.centres) EXPECT_EQ(centre, std::make_pair(6000, 4000));
    EXPECT_FALSE(PathExists(WipeRecordPath(st)));
}

// A file changed after the tree was stored is never wiped: it goes aside under a name that says it
// was not stored, never back under the folder's own (a close of that would store it alone over the
// whole data file), and the user is told where, by the close itself or, when it was killed, by the
// next start.
TEST_F(CloseTest, AFileChangedWhileClosingGoesAsideUnderANameOfItsOwn) {
    static std::string changedPath;
    static const char* killAt = nullptr;
    // Changes a stored file once the record is written; ends the process at killAt.
    const KillPointHook hook = [](const char* step) {
        if (std::strcmp(step, "close.wipe-recorded") == 0) {
            FileHandle f = FileHandle::Open(changedPath, FileHandle::Mode::Append);
            f.Append(" changed");
        }
        if (killAt != nullptr && std::strcmp(step, killAt) == 0) ::raise(SIGKILL);
    };
    for (const char* point : {static_cast<const char*>(nullptr), "close.tree-moved", "wipe.file-deleted"}) {
        SCOPED_TRACE(point == nullptr ? "not killed" : point);
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const auto& name : {".dat", ".old", ".ol1", ".ol2"}) std::filesystem::remove(Session(name));
        SettingsOf(st).ErasingStandard = 1;
        Write(Session(".dat"), PreviousDataFile());
        MakeTree(3000, 43);
        const auto tree = FilesBelow(drive + "Docs");
        changedPath = drive + "Docs/sub/c.bin";
        const std::string changedBytes = Read(changedPath) + " changed";
        KeysOf(st).FolderFileBase = base;
        ui.messages.clear();
        killAt = point;
        if (point == nullptr) {
            SetKillPointHook(hook);
            EXPECT_EQ(CloseNow(), CloseOutcome::Closed);
            SetKillPointHook(nullptr);
            EXPECT_EQ(ui.messages, std::vector<std::string>{ChangedFilesMessage(Aside())});
        } else {
            EXPECT_EQ(RunKilledAtNamedStep("never",
                                           [&] {
                                               SetKillPointHook(hook);
                                               CloseNow();
                                           }),
                      ChildEnd::Killed);
            RepairAfterInterruption(st, ui);
            EXPECT_EQ(ui.messages, std::vector<std::string>{FinishedWipeMessage(drive + "Docs", {}, Aside(),
                                                                                {Aside() + "/sub/c.bin"})});
        }
        EXPECT_FALSE(PathExists(drive + "Docs"));
        EXPECT_EQ(FilesBelow(Aside()), (std::map<std::string, std::string>{{"/sub/c.bin", changedBytes}}));
        EXPECT_EQ(Stored(Session(".dat")), tree);
        ExpectNothingOfOursLeft();
        // The folder opens again whole beside what was put aside.
        ui.messages.clear();
        KeysOf(st).FolderFileBase = base;
        OpenFolderFromDataFile(st, ui, fui);
        EXPECT_EQ(FilesBelow(drive + "Docs"), tree);
    }
}

// A stored file that cannot be removed is said to be stored and not wiped, never to be changed; it
// stays recorded, no folder is taken while it does, and the next try wipes it.
TEST_F(CloseTest, AFailedEraseIsToldAsSuchAndRetried) {
    static FaultPlan* failing = nullptr;
    // Once the tree is under the work name, every removal of a file fails.
    const KillPointHook hook = [](const char* step) {
        if (std::strcmp(step, "close.tree-moved") == 0) InstallFaultPlan(failing);
    };
    Write(Session(".dat"), PreviousDataFile());
    MakeTree(3000, 47);
    const auto tree = FilesBelow(drive + "Docs");
    FaultPlan plan;
    for (long nth = 1; nth <= 50; ++nth) plan.FailCall(FaultKind::Unlink, nth, EACCES);
    failing = &plan;
    SettingsOf(st).ErasingStandard = 1;
    SetKillPointHook(hook);
    EXPECT_EQ(CloseNow(), CloseOutcome::Closed);
    SetKillPointHook(nullptr);
    InstallFaultPlan(nullptr);

    const std::optional<WipeRecord> record = ReadWipeRecord(st);
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].substr(0, 80), UnwipedFilesMessage({}).substr(0, 80));
    // The three stored files, named where they now are.
    int named = 0;
    for (std::size_t at = 0; (at = ui.messages[0].find("\n" + record->work + "/", at)) != std::string::npos;
         ++at)
        ++named;
    EXPECT_EQ(named, 3);
    EXPECT_EQ(ui.messages[0].find("CHANGED"), std::string::npos);
    EXPECT_FALSE(PathExists(drive + "Docs")) << "never offered for closing while recorded";
    EXPECT_EQ(Stored(Session(".dat")), tree);

    // A close while the wipe cannot be finished takes nothing.
    Make("Docs");
    Put("Docs/new.txt", "a new folder of the same name");
    ui.messages.clear();
    {
        FaultPlan again;  // the drive check's probe goes first
        for (long nth = 2; nth <= 50; ++nth) again.FailCall(FaultKind::Unlink, nth, EACCES);
        const ScopedFaultPlan installed(again);
        KeysOf(st).FolderFileBase = base;
        EXPECT_EQ(CloseNow(), CloseOutcome::NotClosed);
    }
    ASSERT_EQ(ui.messages.size(), 2u) << ui.messages[0];
    EXPECT_NE(ui.messages[0].find("COULD NOT BE FINISHED"), std::string::npos);
    EXPECT_EQ(ui.messages[1], WipePendingMessage);
    EXPECT_EQ(Stored(Session(".dat")), tree);
    EXPECT_EQ(Read(drive + "Docs/new.txt"), "a new folder of the same name");
    std::filesystem::remove_all(drive + "Docs");

    // The next start finishes it.
    ui.messages.clear();
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(ui.messages, std::vector<std::string>{FinishedWipeMessage(drive + "Docs", {}, "", {})});
    EXPECT_FALSE(PathExists(record->work));
    ExpectNothingOfOursLeft();
}

TEST(UnwipedFiles, TenAreNamedThenHowManyMore) {
    std::vector<std::string> paths;
    for (int i = 1; i <= 12; ++i) paths.push_back("/d/w/f" + std::to_string(i));
    std::string named;
    for (int i = 1; i <= 10; ++i) named += "/d/w/f" + std::to_string(i) + "\n";
    EXPECT_EQ(
        UnwipedFilesMessage(paths),
        "\n\nWARNING:  THESE FILES ARE STORED IN THE PRIVATE FOLDER FILE,\nBUT THEY COULD NOT BE WIPED:\n\n" +
            named + "and 2 more\n\nDorvane WILL WIPE THEM AT ITS NEXT START.");
    paths.resize(10);
    EXPECT_EQ(NamedUpToTen(paths), named);
}

// A wipe record whose data file still has its closing marker is dropped: that close never reached
// its wipe, the marker's repair puts the previous session back, and the folder stays whole.
TEST_F(CloseTest, AWipeRecordUnderAClosingMarkerIsDropped) {
    const std::string previous = PreviousDataFile();
    Write(Session(".dat"), "half written");
    Write(Session(".old"), previous);
    MakeTree(3000, 53);
    const auto tree = FilesBelow(drive + "Docs");
    const FolderTree scanned = ScanFolderTree(st, ui, drive, "Docs", ScanMode::Closing);
    WriteWipeRecord(st, MakeWipeRecord(scanned, base, 1, drive + ".dorvane-abcdefabcdef.wipe"));
    Write(Marker(), base);
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(FilesBelow(drive + "Docs"), tree);
    EXPECT_EQ(Read(Session(".dat")), previous);
    ExpectNothingOfOursLeft();
}

}  // namespace
}  // namespace dorvane::testing
