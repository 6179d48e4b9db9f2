#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>

#include "FolderFixture.h"
#include "core/Sessions.h"
#include "core/Text.h"
#include "folder/store/FaultyFile.h"
#include "folder/store/CodedName.h"
#include "folder/store/FolderClose.h"
#include "folder/store/FolderScan.h"
#include "folder/store/FolderUi.h"
#include "platform/FaultPlan.h"
#include "shell/InterruptedClose.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"

namespace dorvane::testing {
namespace {

class AnsweringFolderUi : public FolderUi {
  public:
    bool ShowPasswordDialog() override {
        ++passwordDialogs;
        return acceptPassword;
    }
    void ShowMismatchChoice() override {
        ++mismatchChoices;
        if (state != nullptr) state->Folder.FolderPasswordChoice = choice;
    }
    State* state = nullptr;
    int choice = 0;
    bool acceptPassword = false;
    void ShowSessionPicker() override {}
    int passwordDialogs = 0;
    int mismatchChoices = 0;
};

// Every regular file below a folder, by its path relative to it, with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string().substr(folder.size())] = TempHome::ReadFile(entry.path().string());
    return files;
}

// Every file left in a tree holds bytes the stored tree holds (a wipe cut short may have renamed
// its directories).
bool AllStored(const std::map<std::string, std::string>& now, const std::map<std::string, std::string>& tree) {
    for (const auto& [path, bytes] : now) {
        bool found = false;
        for (const auto& [storedPath, storedBytes] : tree) found = found || storedBytes == bytes;
        if (!found) return false;
    }
    return true;
}

class CloseTest : public FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        st.Keys.FolderFileBase = base;
        st.Settings.ErasingStandard = 0;
        st.Settings.OldFilesCount = 2;
    }
    std::string Session(const std::string& ext) const {
        return st.Settings.PrivateFolderLocation + "/" + base + ext;
    }
    std::string Marker() const { return st.Paths.WinDir + "/Dorvane.tmp"; }
    // The sessions before a close ("older" as .old), after one rotation, or with only the older
    // ones moved (the data file itself untouched).
    bool SessionsAsBeforeOrRotatedOnce(const std::string& previous) const {
        const auto at = [&](const char* ext) {
            return PathExists(Session(ext)) ? TempHome::ReadFile(Session(ext)) : std::string("<none>");
        };
        const bool asBefore = at(".old") == "older" && at(".ol1") == "<none>";
        const bool rotatedOnce = at(".old") == previous && at(".ol1") == "older";
        const bool olderMoved = at(".old") == "<none>" && at(".ol1") == "older";
        return asBefore || rotatedOnce || olderMoved;
    }
    // A tree "Docs" of the given total size in a few files and a subdirectory.
    void MakeTree(std::size_t total, std::uint64_t seed) {
        Make("Docs");
        Make("Docs/sub");
        Make("Docs/sub/empty");
        Put("Docs/a.txt", "alpha");
        Put("Docs/sub/b.bin", RandomBytes(total / 2, seed));
        Put("Docs/sub/c.bin", RandomBytes(total - total / 2, seed + 1));
        ::chmod((drive + "Docs/a.txt").c_str(), 0400);
    }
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
    int CloseNow() {
        int ok = 99;
        SvFilesCommon(st, ui, fui, ok);
        return ok;
    }
    // The contents a data file holds, by stored path below the folder.
    std::map<std::string, std::string> Stored(const std::string& path) {
        std::map<std::string, std::string> files;
        const ReadBack back = ReadData(path);
        for (const ReadBackFile& f : back.files) files[f.path.substr((drive + "Docs").size())] = f.contents;
        return files;
    }

    const std::string base = "(abcdefgh)";
    AnsweringFolderUi fui;
};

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

        EXPECT_EQ(CloseNow(), -1);
        EXPECT_FALSE(PathExists(drive + "Docs"));
        EXPECT_EQ(Stored(Session(".dat")), before);
        EXPECT_EQ(ReadData(Session(".dat")).encoding,
                  total < 250000 ? FolderEncoding::Compressed : FolderEncoding::Block);
        EXPECT_EQ(Read(Session(".old")), previous);
        EXPECT_FALSE(PathExists(Marker()));
        EXPECT_FALSE(PathExists(Session(".rot")));
        EXPECT_TRUE(st.Keys.FolderFileBase.empty());
        EXPECT_EQ(st.Folder.FolderClosePause, 0);
        EXPECT_EQ(ui.sleeps.back(), 1600);
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        st.Keys.FolderFileBase = base;
    }
}

TEST_F(CloseTest, AnEmptyFormDataFileGivesItsOldSessionACopyOfTheNewOne) {
    Write(Session(".dat"), CodeDirName("Docs"));
    MakeTree(500, 3);
    EXPECT_EQ(CloseNow(), -1);
    EXPECT_EQ(Read(Session(".old")), Read(Session(".dat")));
    EXPECT_EQ(Stored(Session(".dat")).size(), 3u);
}

TEST_F(CloseTest, AnEmptyFolderBecomesTheEmptyFormAndKeepsStoredContentAsAnOldSession) {
    const std::string previous = PreviousDataFile();
    Write(Session(".dat"), previous);
    Make("Docs");
    EXPECT_EQ(CloseNow(), -1);
    EXPECT_EQ(Read(Session(".dat")), CodeDirName("Docs"));
    EXPECT_EQ(Read(Session(".old")), previous);
    EXPECT_FALSE(PathExists(drive + "Docs"));
    EXPECT_EQ(ui.messages, std::vector<std::string>{CloseEmptyFolderMessage});

    // Closing the empty form again replaces it and rotates nothing.
    st.Keys.FolderFileBase = base;
    Make("Docs");
    EXPECT_EQ(CloseNow(), -1);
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
             st.Settings.ReadOnlyFolder = 1;
             ui.messageAnswers.push_back(2);
         },
         CloseReadOnlyQuestion},
        {"folder holding the work directory",
         [&] {
             Make("Docs/work");
             st.Paths.TempDir = drive + "Docs/work/";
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
        const std::string tempDir = st.Paths.TempDir;
        c.arrange();
        const auto before = FilesBelow(drive);
        ui.messages.clear();
        st.Keys.FolderFileBase = base;

        EXPECT_EQ(CloseNow(), 0);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], c.message);
        EXPECT_EQ(FilesBelow(drive), before);
        EXPECT_EQ(Read(Session(".dat")), previous);
        EXPECT_EQ(Read(Session(".old")), "older");
        EXPECT_FALSE(PathExists(Session(".ol1")));
        // A marker this close did not write is a repair the next start still owes.
        EXPECT_EQ(PathExists(Marker()), std::string(c.what) == "marker present");
        st.Settings.ReadOnlyFolder = 0;
        st.Paths.TempDir = tempDir;
    }
}

TEST_F(CloseTest, ADataFileOfAnotherPasswordIsLeftAlone) {
    const std::string previous = PreviousDataFile();
    Write(Session(".dat"), previous);
    MakeTree(2000, 9);
    const auto before = FilesBelow(drive);
    st.Keys.NormalVerifier = "another one";
    st.Keys.StrongVerifier = "and another";
    EXPECT_EQ(CloseNow(), 0);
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
    EXPECT_EQ(CloseNow(), 0);
    EXPECT_EQ(Read(Session(".dat")), previous);
    EXPECT_EQ(Read(Session(".bad")), cut);
    EXPECT_EQ(st.Lists.SessionFileCount, 1);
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
    fui.choice = 2;
    fui.acceptPassword = true;
    ui.enterAnswers.push_back("lETTERS");
    EXPECT_EQ(CloseNow(), -1);
    EXPECT_EQ(ui.enterPrompts, std::vector<std::string>{"Enter name of folder"});
    EXPECT_EQ(st.Dialog.DialogCaption, "Close folder");
    EXPECT_EQ(st.Dialog.PasswordPrompt, "Please, re-enter password");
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
    for (std::uint64_t seed = 5; name.size() < 250;) name.push_back(static_cast<char>(0xA0 + NextRandom(seed) % 32));
    ASSERT_THROW(CodeDirName(name), RuntimeError);
    Make(name);
    Put(name + "/one", "first letter");
    const auto before = FilesBelow(drive);
    fui.state = &st;
    fui.choice = 2;
    fui.acceptPassword = true;
    ui.enterAnswers.push_back(name);
    EXPECT_EQ(CloseNow(), 0);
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
    EXPECT_EQ(ui.infoBoxes, std::vector<std::string>{"Private Folder|Now Dorvane will terminate. Run it again !"});
    EXPECT_EQ(FilesBelow(drive), before);
    EXPECT_EQ(st.Process.LongWorkRunning, 0);
}

TEST_F(CloseTest, ADataFileWhoseNameCannotBeReadIsReportedAndKept) {
    const std::string damaged = std::string("\x05\xF0") + "no name in here at all";
    Write(Session(".dat"), damaged);
    MakeTree(2000, 17);
    const auto before = FilesBelow(drive);
    EXPECT_EQ(CloseNow(), 0);
    EXPECT_EQ(Read(Session(".dat")), damaged);
    EXPECT_EQ(ui.messages, std::vector<std::string>{CorruptFolderFileMessage});
    EXPECT_EQ(FilesBelow(drive), before);
}

TEST_F(CloseTest, NoDataFileAndTheChoiceCancelledChangesNothing) {
    MakeTree(2000, 11);
    const auto before = FilesBelow(drive);
    EXPECT_EQ(CloseNow(), 0);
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
        Write(Session(".dat"), previous);
        Write(Session(".old"), "older");
        MakeTree(300000, 21);
        tree = FilesBelow(drive + "Docs");
        st.Keys.FolderFileBase = base;
        ui.messages.clear();
    };
    const auto check = [&](const FaultRun& run) {
        SCOPED_TRACE(run.row);
        if (PathExists(Marker())) {
            EXPECT_FALSE(run.reported);
            RepairInterruptedClose(st, ui);
        }
        const auto now = FilesBelow(drive + "Docs");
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
    };
    // Not the shared table runner: a failing read of the mount table only leaves the drive's type
    // unknown, and the close then rightly succeeds; check holds a success to the whole result.
    prepare();
    FaultPlan counting;
    {
        const ScopedFaultPlan installed(counting);
        ASSERT_EQ(CloseNow(), -1);
    }
    check(FaultRun{"no failure", false, true});
    long steps = 0;
    for (const FaultKind kind : AllFaultKinds) {
        for (long nth = 1; nth <= counting.Calls(kind); ++nth, ++steps) {
            for (const int error : {ENOSPC, EIO, EACCES}) {
                prepare();
                FaultPlan plan;
                plan.FailCall(kind, nth, error);
                FaultRun run{DescribeStep({kind, nth, error})};
                {
                    const ScopedFaultPlan installed(plan);
                    run.reported = CloseNow() == -1;
                }
                run.fired = plan.Fired();
                check(run);
                // A full disk while writing is told as such.
                if (kind == FaultKind::Write && error == ENOSPC && !run.reported) {
                    EXPECT_NE(std::find(ui.messages.begin(), ui.messages.end(), "\n\nERROR:  DISK FULL !"),
                              ui.messages.end())
                        << run.row;
                }
            }
        }
    }
    EXPECT_GT(steps, 20);
}

// A close killed at each of its steps, then the start-up repair: the previous or the new data file
// is complete, the old sessions are as before or rotated once, every file is in the tree or in the
// data file.
TEST_F(CloseTest, KilledAtEachStepThenRepairedLosesNothing) {
    const std::string previous = PreviousDataFile();
    std::map<std::string, std::string> tree;
    const auto prepare = [&] {
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const auto& name : {".dat", ".old", ".ol1", ".rot"}) std::filesystem::remove(Session(name));
        std::filesystem::remove(Marker());
        Write(Session(".dat"), previous);
        Write(Session(".old"), "older");
        MakeTree(300000, 31);
        tree = FilesBelow(drive + "Docs");
        st.Keys.FolderFileBase = base;
    };
    const auto close = [&] { CloseNow(); };
    const auto check = [&](const std::string& row) {
        SCOPED_TRACE(row);
        RepairInterruptedClose(st, ui);
        const auto now = FilesBelow(drive + "Docs");
        const std::string dat = PathExists(Session(".dat")) ? Read(Session(".dat")) : "";
        if (dat == previous) {
            EXPECT_EQ(now, tree);
            EXPECT_TRUE(SessionsAsBeforeOrRotatedOnce(previous));
        } else {
            EXPECT_EQ(Stored(Session(".dat")), tree);
            EXPECT_EQ(Read(Session(".old")), previous);
            EXPECT_EQ(Read(Session(".ol1")), "older");
            EXPECT_TRUE(AllStored(now, tree));
        }
    };
    prepare();
    const std::vector<std::string> points = KillPointsOf(close);
    ASSERT_GE(points.size(), 4u);
    for (std::size_t n = 1; n <= points.size(); ++n) {
        prepare();
        const ChildEnd end = RunKilledAtStep(static_cast<int>(n), close);
        check(points[n - 1] + " " + ToString(end));
    }
    prepare();
    KillMoments moments(17, TimeOfRun(close));
    for (int run = 0; run < 24; ++run) {
        prepare();
        const ChildEnd end = RunKilledAfter(moments.Next(), close);
        check("moment " + std::to_string(run) + " " + ToString(end));
    }
}

}  // namespace
}  // namespace dorvane::testing
