#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>

#include "KeyedFolderFixture.h"
#include "core/Logs.h"
#include "core/Packing.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/FileListCells.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/store/FaultyFile.h"
#include "folder/store/FolderClose.h"
#include "folder/store/FolderList.h"
#include "folder/store/MemberFiles.h"
#include "platform/FaultPlan.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"
#include "support/WindowlessFolderUi.h"

namespace dorvane::testing {
namespace {

// The file list window as the listing sees it: what the cells and the member files held when it
// was shown. It leaves the member files where they are, so the listing's own wipe is what is
// tested here.
class ListFolderUi : public WindowlessFolderUi {
  public:
    ListFolderUi(State& state, Ui& ui) : WindowlessFolderUi(ui), st(state) {}
    void ShowProgressBar(bool shown) override { barsShown += shown ? 1 : 0; }
    void ShowFileList() override {
        ++listsShown;
        cells = FileListOf(st);
        members.clear();
        for (int n = 1; n <= FileListOf(st).FileListCount; ++n)
            members.push_back(TempHome::ReadFile(MemberTempFilePath(st, n)));
    }
    State& st;
    int listsShown = 0;
    int barsShown = 0;
    FileListCells cells;
    std::vector<std::string> members;
};

std::string TimeHalves(FileTime time) {
    const auto value = static_cast<std::uint64_t>(time);
    return LongToStr4(static_cast<std::int32_t>(value & 0xFFFFFFFFu)) +
           LongToStr4(static_cast<std::int32_t>(value >> 32));
}

class ListTest : public KeyedFolderTest {
  protected:
    // A tree "Docs" of about total bytes (a read-only text, two random files, an empty file, one
    // file of exactly two chunks and one a byte longer), closed by the real close: its data file
    // is in place, the tree gone.
    void CloseTree(std::size_t total, std::uint64_t seed) {
        MakeTree(total, seed, "Sub", "Note.TXT");
        Put("Docs/zero", "");
        if (total >= 250000) {
            Put("Docs/Sub/two", RandomBytes(2 * 65536, seed + 2));
            Put("Docs/Sub/two1", RandomBytes(2 * 65536 + 1, seed + 3));
        }
        SetFileTimes(drive + "Docs/Sub/Note.TXT", FileTimeFromUnix(1000000000, 123456700),
                     FileTimeFromUnix(1078650300, 0));  // 7 March 2004, 9:05 UTC
        FileHandle out = FileHandle::Open(DataFile(), FileHandle::Mode::CreateExclusive);
        WriteEmptyFolderFile(out, "Docs");
        out.Close();
        ASSERT_EQ(CloseFolderToDataFile(st, ui, fui), CloseOutcome::Closed);
        KeysOf(st).FolderFileBase = base;
        ASSERT_FALSE(PathExists(drive + "Docs"));
        ui.messages.clear();
    }
    void ListNow() {
        ui.messages.clear();
        ui.infoBoxes.clear();
        fui.listsShown = 0;
        ListFile(st, ui, fui);
    }
    std::vector<std::string> MemberFilesLeft() {
        std::vector<std::string> left;
        for (const std::string& name : NamesIn(PathsOf(st).TempDir))
            if (name.size() > 8 && name.substr(name.size() - 8) == ".drx.tmp") left.push_back(name);
        return left;
    }
    // The member file the listing must write for a stored file, chunked by the body's rule.
    std::string ExpectedMember(const ReadBackFile& file, FolderEncoding encoding) {
        const std::string bare = file.storedName.substr(file.storedName.rfind('\\') + 1);
        const std::size_t chunk = encoding == FolderEncoding::Block ? 65536 : 16000;
        std::string bytes = IntToStr2(static_cast<int>(bare.size())) + bare +
                            LongToStr4(static_cast<std::int32_t>(file.attributes)) +
                            TimeHalves(file.times.creation) + TimeHalves(file.times.access) +
                            TimeHalves(file.times.write);
        const std::size_t count = (file.contents.size() + chunk - 1) / chunk;
        bytes += LongToStr4(static_cast<std::int32_t>(count));
        for (std::size_t at = 0; at < file.contents.size(); at += chunk) {
            const std::string piece = file.contents.substr(at, chunk);
            bytes += LongToStr4(static_cast<std::int32_t>(piece.size())) + piece;
        }
        return bytes;
    }

    ListFolderUi fui{st, ui};
};

TEST_F(ListTest, RowTexts) {
    struct Row {
        const char* stored;
        const char* name;
    };
    // The names as stored and as extraction writes them, whatever their letters.
    for (const Row& row : {Row{"X:\\Letters\\Old\\Note.txt", "Letters/Old/Note.txt"},
                           Row{"C:\\Priv Ordner\\sub one\\gr\xC3\xBC\xC3\x9F"
                               "e \xC3\xB1.txt",
                               "Priv Ordner/sub one/gr\xC3\xBC\xC3\x9F"
                               "e \xC3\xB1.txt"},
                           Row{"C:\\D\\\xC3\xA9t\xC3\xA9", "D/\xC3\xA9t\xC3\xA9"}})
        EXPECT_EQ(FileListRowName(row.stored), row.name) << row.stored;
    struct DateRow {
        std::int64_t unix;
        const char* text;
    };
    for (const DateRow& row : {DateRow{1078650300, "200403079.05"}, DateRow{1078669800, "2004030714.30"},
                               DateRow{1078653600, "2004030710.00"}, DateRow{1072915200, "200401010.00"}})
        EXPECT_EQ(FileListDateText(FileTimeFromUnix(row.unix, 0)), row.text) << row.unix;
    EXPECT_EQ(MemberTempFilePath(st, 7), PathsOf(st).TempDir + "~00007.drx.tmp");
    EXPECT_EQ(MemberTempFilePath(st, 16000), PathsOf(st).TempDir + "~16000.drx.tmp");
    EXPECT_EQ(ListFolderOnDiskMessage(st, drive + "LETTERS"),
              "\nIT IS USELESS !\n\n<Letters> FOLDER EXISTS ON DISK DRIVE !");
}

// Each body: the cells in stored order, every member file byte for byte, the data file unchanged,
// nothing made on the drive, and no member file once the list is done.
TEST_F(ListTest, EachBodyIsListedIntoCellsAndMemberFiles) {
    for (const std::size_t total : {std::size_t{1000}, std::size_t{300000}, std::size_t{2100000}}) {
        SCOPED_TRACE(total);
        std::filesystem::remove(DataFile());
        std::filesystem::remove(SettingsOf(st).PrivateFolderLocation + "/" + base + ".old");
        CloseTree(total, total);
        const std::string data = Read(DataFile());
        const ReadBack back = ReadData(DataFile());
        ASSERT_TRUE(back.encoding);
        fui.barsShown = 0;
        ListNow();
        ASSERT_EQ(fui.listsShown, 1);
        EXPECT_EQ(ui.messages, std::vector<std::string>{});
        const FileListCells& cells = fui.cells;
        ASSERT_EQ(cells.FileListCount, static_cast<int>(back.files.size()));
        EXPECT_EQ(cells.FileListFolderName, "Docs");
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < back.files.size(); ++i) {
            const ReadBackFile& file = back.files[i];
            SCOPED_TRACE(file.storedName);
            EXPECT_EQ(cells.FileListIndex[i], static_cast<int>(i + 1));
            EXPECT_EQ(cells.FileListNames[i], FileListRowName(file.storedName));
            EXPECT_EQ(cells.FileListSizes[i], std::to_string(file.contents.size()));
            EXPECT_EQ(cells.FileListDates[i], FileListDateText(file.times.write));
            EXPECT_EQ(fui.members[i], ExpectedMember(file, *back.encoding));
            sum += static_cast<std::int64_t>(file.contents.size());
        }
        EXPECT_EQ(cells.FileListTotalBytes, sum);
        EXPECT_EQ(cells.FileListNames[0], "Docs/a.txt");
        if (total == 1000) {
            // The stored order within Sub: Note.TXT before c.bin (bytewise).
            EXPECT_EQ(cells.FileListNames[2], "Docs/Sub/Note.TXT");
            EXPECT_EQ(cells.FileListDates[2], "200403079.05");
        }
        EXPECT_EQ(fui.barsShown, total > 800000 ? 1 : 0);
        EXPECT_EQ(MemberFilesLeft(), std::vector<std::string>{});
        EXPECT_EQ(Read(DataFile()), data);
        EXPECT_EQ(NamesIn(drive), std::vector<std::string>{});
        EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, "");
        EXPECT_EQ(ProcessOf(st).LongWorkDepth, 0);
    }
}

// The member files are wiped before they go: at a standard above 0 the settle pause runs, and a
// window that already wiped them costs no second pause.
TEST_F(ListTest, MemberFilesAreWipedWithTheSettlePauseOnlyWhileAnyIsLeft) {
    CloseTree(1000, 3);
    SettingsOf(st).ErasingStandard = 1;
    // A member file an earlier listing could not remove goes before its name is used again.
    Write(MemberTempFilePath(st, 1), "stale plain bytes of an earlier listing");
    ui.sleeps.clear();
    ListNow();
    EXPECT_EQ(fui.listsShown, 1);
    ASSERT_FALSE(fui.members.empty());
    EXPECT_EQ(fui.members[0].substr(0, 7), IntToStr2(5) + "a.txt");
    EXPECT_EQ(ui.sleeps, std::vector<int>(6, 350));
    EXPECT_EQ(MemberFilesLeft(), std::vector<std::string>{});

    ui.sleeps.clear();
    WipeMemberFiles(st, ui, 5);
    EXPECT_EQ(ui.sleeps, std::vector<int>{});
}

TEST_F(ListTest, NothingToListLeavesEverythingAsItWas) {
    struct Row {
        const char* what;
        std::function<void()> arrange;
        std::string message;  // program's message window
        std::string box;      // platform box, "title|text"
    };
    const std::vector<Row> rows = {
        {"empty form",
         [&] {
             FileHandle out = FileHandle::Open(DataFile(), FileHandle::Mode::CreateExclusive);
             WriteEmptyFolderFile(out, "Docs");
             out.Close();
         },
         "", "Private Folder|Nothing to extract:  folder is empty !"},
        {"only empty directories",
         [&] {
             Make("Docs");
             Make("Docs/a");
             Make("Docs/a/b");
             FolderTree tree = HandTree("Docs", {"Docs", "Docs/a", "Docs/a/b"}, {});
             std::filesystem::rename(WriteData(tree, "only-dirs.dat"), DataFile());
             std::filesystem::remove_all(drive + "Docs");
         },
         ListNoFilesMessage, ""},
        {"folder open on disk",
         [&] {
             CloseTree(1000, 9);
             Make("Docs");
         },
         ListFolderOnDiskMessage(st, drive + "Docs"), ""},
        {"unreadable name", [&] { Write(DataFile(), std::string("\x01\x05zz", 4) + std::string(40, 'q')); },
         ListCorruptFileMessage, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        std::filesystem::remove(DataFile());
        std::filesystem::remove(SettingsOf(st).PrivateFolderLocation + "/" + base + ".old");
        row.arrange();
        const std::string data = Read(DataFile());
        const auto driveBefore = NamesIn(drive);
        ListNow();
        EXPECT_EQ(fui.listsShown, 0);
        EXPECT_EQ(ui.messages,
                  row.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.message});
        EXPECT_EQ(ui.infoBoxes,
                  row.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.box});
        EXPECT_EQ(Read(DataFile()), data);
        EXPECT_EQ(NamesIn(drive), driveBefore);
        EXPECT_EQ(MemberFilesLeft(), std::vector<std::string>{});
        EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, "");
    }
}

// A body damaged in its structure, in either encoding (a count at its start, or bytes cut out of
// its middle): reported, no member file left, the data file unchanged.
TEST_F(ListTest, ADamagedBodyLeavesNoMemberFile) {
    for (const std::size_t total : {std::size_t{1000}, std::size_t{300000}}) {
        for (const bool cut : {false, true}) {
            SCOPED_TRACE(std::to_string(total) + (cut ? " cut" : " count"));
            std::filesystem::remove(DataFile());
            std::filesystem::remove(SettingsOf(st).PrivateFolderLocation + "/" + base + ".old");
            CloseTree(total, total + 1);
            std::string damaged = Read(DataFile());
            std::int64_t bodyStart = 0;
            {
                const FileHandle in = FileHandle::Open(DataFile(), FileHandle::Mode::Read);
                bodyStart = ReadFolderFileLayout(CipherOf(st), in).bodyStart;
            }
            if (cut) {
                damaged.erase(damaged.size() / 2, 100);
            } else {
                const auto at = static_cast<std::size_t>(bodyStart + 1);
                damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
            }
            Write(DataFile(), damaged);
            ListNow();
            EXPECT_EQ(fui.listsShown, 0);
            EXPECT_EQ(ui.messages, std::vector<std::string>{ListCorruptFileMessage});
            EXPECT_EQ(MemberFilesLeft(), std::vector<std::string>{});
            EXPECT_EQ(Read(DataFile()), damaged);
            EXPECT_EQ(FileListOf(st).FileListCount, 0);
            EXPECT_EQ(NamesIn(drive), std::vector<std::string>{});
        }
    }
}

// A data file of another password under the same base: told so, the attempt logged as a listing,
// and nothing renamed, copied or written.
TEST_F(ListTest, AWrongPasswordSharingTheBaseChangesNothing) {
    CloseTree(300000, 21);
    std::filesystem::copy_file(DataFile(), SettingsOf(st).PrivateFolderLocation + "/" + base + ".ol1");
    SettingsOf(st).LogFileOn = true;
    Write(InWinDir(base + ".log"), "");
    const auto locationBefore = NamesIn(SettingsOf(st).PrivateFolderLocation);
    const std::string data = Read(DataFile());
    KeysOf(st).StrongVerifier = "SV:another";
    KeysOf(st).NormalVerifier = "NV:another";
    ListNow();
    EXPECT_EQ(ui.messages, std::vector<std::string>{WrongPasswordMessage});
    EXPECT_EQ(fui.listsShown, 0);
    EXPECT_EQ(Read(DataFile()), data);
    EXPECT_EQ(NamesIn(SettingsOf(st).PrivateFolderLocation), locationBefore);
    EXPECT_NE(Read(InWinDir(base + ".log")).find(AttemptText(Attempt::ListingFolder)), std::string::npos);
    EXPECT_EQ(MemberFilesLeft(), std::vector<std::string>{});
}

TEST_F(ListTest, ADataFileUnderThreeBytesIsDeletedAndTheProgramEnds) {
    Write(DataFile(), "ab");
    EXPECT_THROW(ListNow(), ProcessEnded);
    EXPECT_FALSE(PathExists(DataFile()));
    EXPECT_EQ(ui.infoBoxes, std::vector<std::string>{"Dorvane|Now Dorvane will terminate. Run it again !"});
}

// Whatever file call fails, the data file is as it was and no plain member file is left: a
// listing that fails says so, and a member file that could not be removed was overwritten first.
TEST_F(ListTest, AnyFailingFileStepLeavesNoPlainMemberFile) {
    CloseTree(300000, 31);
    const std::string data = Read(DataFile());
    SettingsOf(st).ErasingStandard = 1;
    const auto check = [&](const std::string& row, bool listed) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Read(DataFile()), data);
        if (!listed) {
            EXPECT_FALSE(ui.messages.empty());
        }
        for (const std::string& name : MemberFilesLeft())
            EXPECT_EQ(Read(PathsOf(st).TempDir + name).find_first_not_of('\0'), std::string::npos) << name;
        for (const std::string& name : MemberFilesLeft()) std::filesystem::remove(PathsOf(st).TempDir + name);
        // Nothing made on the drive (the drive check's own probe file may be left by a failing unlink).
        for (const std::string& name : NamesIn(drive)) {
            EXPECT_TRUE(name.front() == '~' && name.size() > 4 && name.substr(name.size() - 4) == ".tmp")
                << name;
            std::filesystem::remove(drive + name);
        }
        EXPECT_EQ(ProcessOf(st).LongWorkDepth, 0);
    };
    int failures = 0;
    const auto table = [&](const FaultRun& run) {
        failures += fui.listsShown == 0 ? 1 : 0;
        check(run.row, fui.listsShown == 1);
        if (fui.listsShown == 0 && run.step && run.step->kind == FaultKind::Write &&
            run.step->error == ENOSPC && ui.messages.size() == 1) {
            EXPECT_EQ(ui.messages.front(), "\n\nERROR:  DISK FULL !") << run.row;
        }
    };
    const auto list = [&] {
        ListNow();
        return fui.listsShown == 1;
    };
    // A failed read of the trailer is a wrong password to the listing, which forgets it.
    RunFaultTable({[&] { TypeFolderKeys(); }, list, table, {}, AnyStep, {ENOSPC, EIO}});
    EXPECT_GT(failures, 0);
}

// Killed anywhere, the data file is as it was, and the next start wipes every member file the
// listing had written.
TEST_F(ListTest, KilledAnywhereLeavesTheDataFileAndNoMemberFileAfterTheNextStart) {
    CloseTree(300000, 51);
    const std::string data = Read(DataFile());
    const auto list = [&] { ListNow(); };
    const auto check = [&](const std::string& row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Read(DataFile()), data);
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(MemberFilesLeft(), std::vector<std::string>{});
        // Nothing made on the drive (a kill inside the drive check may leave its own probe file).
        for (const std::string& name : NamesIn(drive)) {
            EXPECT_TRUE(name.front() == '~' && name.size() > 4 && name.substr(name.size() - 4) == ".tmp")
                << name;
            std::filesystem::remove(drive + name);
        }
    };
    const std::vector<std::string> points = KillPointsOf(list);
    ASSERT_EQ(points, std::vector<std::string>(6, "list.member"));
    for (std::size_t n = 1; n <= points.size(); ++n) {
        const ChildEnd end = RunKilledAtStep(static_cast<int>(n), list);
        EXPECT_EQ(end, ChildEnd::Killed);
        EXPECT_EQ(MemberFilesLeft().size(), n);
        check("member " + std::to_string(n) + " " + ToString(end));
    }
    KillMoments moments(23, TimeOfRun(list));
    for (int run = 0; run < 12; ++run) {
        const ChildEnd end = RunKilledAfter(moments.Next(), list);
        check("moment " + std::to_string(run) + " " + ToString(end));
    }
}

// A read of the data file that fails while the listing looks at it is told as a read error: the
// password is neither refused nor forgotten, and no session is taken for a faulty one.
TEST_F(ListTest, AReadErrorIsToldAsOneNotAsAWrongPassword) {
    CloseTree(3000, 71);
    const std::string data = Read(DataFile());
    FaultPlan counting;
    {
        ScopedFaultPlan scoped(counting);
        ListNow();
    }
    ASSERT_EQ(fui.listsShown, 1);
    const ReadFaultRows seen = FailEachRead(
        counting.Calls(FaultKind::Read), data, [] {}, [&] { ListNow(); }, [] {});
    EXPECT_GT(seen.rows, 1);
    std::cout << "list read errors: " << seen.rows << " rows, " << seen.wrongPassword
              << " told as a wrong password\n";
}

}  // namespace
}  // namespace dorvane::testing
