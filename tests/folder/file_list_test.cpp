#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <random>

#include "../core/CoreFixture.h"
#include "core/Packing.h"
#include "core/StateParts.h"
#include "core/WorkFileRecord.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "folder/FileListExtract.h"
#include "folder/FileListView.h"
#include "folder/store/MemberFiles.h"
#include "platform/Attributes.h"
#include "platform/FaultPlan.h"
#include "platform/RuntimeError.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"
#include "support/KillHelper.h"
#include "support/ScriptedArchiveUi.h"

namespace dorvane::testing {
namespace {

// Fills rows of the cells: name, size text, date text; the index is the row's number.
FileListCells Cells(const std::vector<std::array<std::string, 3>>& rows) {
    FileListCells list;
    for (const auto& row : rows) {
        list.FileListNames.push_back(row[0]);
        list.FileListSizes.push_back(row[1]);
        list.FileListDates.push_back(row[2]);
        list.FileListIndex.push_back(++list.FileListCount);
    }
    return list;
}

std::vector<int> Order(const FileListCells& list) {
    return list.FileListIndex;
}

// The sort as it always was: the pivot at hi, the direction flip, the right part waiting on an
// explicit stack without bound and the left part sorted next.
void ReferenceSort(FileListCells& list, int column, int rowCount) {
    const bool descending = list.SortDescending;
    const auto outOfOrder = [&](int i, int j) {
        int c = 0;
        if (column == ColumnSize) {
            const double a = SizeTextValue(list.FileListSizes[i]);
            const double b = SizeTextValue(list.FileListSizes[j]);
            c = a < b ? -1 : (a > b ? 1 : 0);
        } else {
            const std::string& a = column == ColumnDate ? list.FileListDates[i] : list.FileListNames[i];
            const std::string& b = column == ColumnDate ? list.FileListDates[j] : list.FileListNames[j];
            c = a == b ? 0
                       : (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                       [](char x, char y) {
                                                           return static_cast<unsigned char>(x) <
                                                                  static_cast<unsigned char>(y);
                                                       })
                              ? -1
                              : 1);
        }
        return descending ? c < 0 : c > 0;
    };
    std::vector<std::pair<int, int>> stack{{0, rowCount - 1}};
    while (!stack.empty()) {
        auto [lo, hi] = stack.back();
        stack.pop_back();
        while (lo < hi) {
            int i = lo, j = hi, dir = -1;
            while (i < j) {
                if (outOfOrder(i, j)) {
                    std::swap(list.FileListNames[i], list.FileListNames[j]);
                    std::swap(list.FileListDates[i], list.FileListDates[j]);
                    std::swap(list.FileListSizes[i], list.FileListSizes[j]);
                    std::swap(list.FileListIndex[i], list.FileListIndex[j]);
                    dir = -dir;
                }
                if (dir < 0)
                    ++i;
                else
                    --j;
            }
            if (i + 1 < hi) stack.push_back({i + 1, hi});
            hi = i - 1;
        }
    }
    list.SortDescending = !descending;
}

TEST(FileListSort, EachColumnInBothDirectionsFlippingEveryTime) {
    FileListCells list = Cells({{"docs/b", "10", "2004030714.30"},
                                {"docs/B", "9", "200403079.05"},
                                {"docs/a", "1,5", "200312319.59"},
                                {"docs/c", "x", "2004030710.00"}});
    struct Step {
        int column;
        std::vector<int> order;
    };
    // Capitals before small letters; 9 before 10; "x" counts as 0, "1,5" as 1; the date texts as
    // text, so 14.30 before 9.05 of the same day.
    const std::vector<Step> steps = {
        {ColumnName, {2, 3, 1, 4}}, {ColumnName, {4, 1, 3, 2}}, {ColumnSize, {4, 3, 2, 1}},
        {ColumnSize, {1, 2, 3, 4}}, {ColumnDate, {3, 4, 1, 2}}, {ColumnDate, {2, 1, 4, 3}},
    };
    bool direction = false;
    for (const Step& step : steps) {
        SortFileList(list, step.column, 4);
        EXPECT_EQ(Order(list), step.order) << step.column;
        direction = !direction;
        EXPECT_EQ(list.SortDescending, direction);
        for (int k = 0; k < 4; ++k) {
            // The arrays moved together.
            const int member = list.FileListIndex[k];
            EXPECT_EQ(list.FileListSizes[k], (std::vector<std::string>{"", "10", "9", "1,5", "x"})[member]);
        }
    }
}

// Long runs in order (the worst case of this quicksort: one range per row) sort without a bound on
// pending ranges, and every input comes out in the very order of the sort as it always was.
TEST(FileListSort, TheOrderOfTheOldSortWithoutItsStackLimit) {
    std::mt19937 random(7);
    for (const int rows : {2, 3, 17, 700, 2000}) {
        std::vector<std::array<std::string, 3>> cells;
        for (int k = 0; k < rows; ++k) {
            const int key = rows >= 700 ? k : static_cast<int>(random() % 5);  // sorted, or many equal keys
            char name[16];
            std::snprintf(name, sizeof name, "f%06d", key);
            cells.push_back({name, std::to_string(key % 97), std::to_string(20040101 + key % 3) + "9.05"});
        }
        for (const int column : {ColumnName, ColumnSize, ColumnDate}) {
            if (rows > 700 && column != ColumnName) continue;
            SCOPED_TRACE(std::to_string(rows) + " rows, column " + std::to_string(column));
            FileListCells ours = Cells(cells);
            FileListCells theirs = Cells(cells);
            for (int pass = 0; pass < 2; ++pass) {
                SortFileList(ours, column, rows);
                ReferenceSort(theirs, column, rows);
                ASSERT_EQ(Order(ours), Order(theirs));
            }
        }
    }
}

TEST(FileListView, DateDisplayCaptionAndSelection) {
    EXPECT_EQ(FileListDateDisplay("200305059.05"), "May  5,  2003    9.05");
    EXPECT_EQ(FileListDateDisplay("2004123114.30"), "December  31,  2004    14.30");
    FileListCells list = Cells({{"a", "1", "200305059.05"}});
    list.FileListFolderName = "Docs";
    list.FileListTotalBytes = 1234567;
    EXPECT_EQ(FileListSummary(list, 12), "Private Folder <Docs> :   12 files  -  1,234,567 bytes");
    EXPECT_EQ(FileListSummary(list, 1), "Private Folder <Docs> :   1 file  -  1,234,567 bytes");
    EXPECT_EQ(FileListSelectionStatus(3), "  -  3 files selected");
    EXPECT_EQ(FileListSelectionStatus(1), "  -  1 file selected");
    EXPECT_EQ(FileListSelectionStatus(0), std::string(30, ' '));
}

// With every character 100 twips wide and a blank 50: the rows' padding, the three widths at which
// names are shortened, and the headers.
TEST(FileListView, RowsHeadersAndShortenedNames) {
    const MeasureTwips measure = [](const std::string& text) {
        long width = 0;
        for (const char c : text) width += c == ' ' ? 50 : 100;
        return width;
    };
    const FileListBox box;  // list at 240, 600, 9855 wide
    {
        const FileListCells list =
            Cells({{"docs/A", "1234", "200305059.05"}, {"docs/sub/BB", "5", "200305059.05"}});
        const FileListLayout layout = LayOutFileList(list, 2, measure, box);
        ASSERT_EQ(layout.rows.size(), 2u);
        // N = 1100, S = 500 (1,234), B = 50: 12 + 5 blanks after the short name, 9 after 1,234.
        EXPECT_EQ(layout.rows[0],
                  "docs/A" + std::string(22, ' ') + "1,234" + std::string(9, ' ') + "May  5,  2003    9.05");
        EXPECT_EQ(layout.rows[1], "docs/sub/BB" + std::string(12, ' ') + "5" + std::string(17, ' ') +
                                      "May  5,  2003    9.05");
        EXPECT_FALSE(layout.nameOnly);
        // H0 = 600 + 1100 + 240 - 50 = 1890: "Name"; H1 = 450 + 500 + 1890 = 2840.
        EXPECT_EQ(layout.headers[0].caption, "Name");
        EXPECT_EQ(layout.headers[0].width, 1890);
        EXPECT_EQ(layout.headers[0].left, 240);
        EXPECT_EQ(layout.headerTop, 600 - 255 - 5);
        EXPECT_TRUE(layout.headers[1].visible);
        EXPECT_EQ(layout.headers[1].caption, "Size");
        EXPECT_EQ(layout.headers[1].left, 240 + 1890);
        EXPECT_EQ(layout.headers[1].width, 950);
        EXPECT_TRUE(layout.headers[2].visible);
        EXPECT_EQ(layout.headers[2].caption, "Modified");
        EXPECT_EQ(layout.headers[2].left, 240 + 1890 + 950);
        EXPECT_EQ(layout.headers[2].width, 9855 - (240 + 1890 + 950) + 240);
    }
    {
        // 56 characters: 5600 twips: the first component becomes "..".
        const std::string longName = "folder/" + std::string(40, 'x') + "/NAME.TXT";
        const FileListCells list = Cells({{longName, "1", "200305059.05"}, {"top/a", "2", "200305059.05"}});
        const FileListLayout layout = LayOutFileList(list, 2, measure, box);
        EXPECT_EQ(layout.rows[0].substr(0, 52), "../" + std::string(40, 'x') + "/NAME.TXT");
        EXPECT_EQ(layout.rows[1].substr(0, 4), "../a");
        EXPECT_EQ(layout.cells[1], (std::array<std::string, 3>{"../a", "2", "May  5,  2003    9.05"}));
        EXPECT_EQ(layout.headers[0].caption, "Path and File Name");
    }
    {
        // 110 characters: only bare names, one "File Name" header over the wider list.
        const std::string longName = "folder/" + std::string(100, 'x') + "/N.T";
        const FileListCells list = Cells({{longName, "1", "200305059.05"}, {"a/b", "2", "200305059.05"}});
        const FileListLayout layout = LayOutFileList(list, 2, measure, box);
        EXPECT_TRUE(layout.nameOnly);
        EXPECT_EQ(layout.rows, (std::vector<std::string>{"N.T", "b"}));
        EXPECT_EQ(layout.cells[1], (std::array<std::string, 3>{"b", "", ""}));
        EXPECT_EQ(layout.headers[0].caption, "File Name");
        EXPECT_EQ(layout.headers[0].width, 9940);
        EXPECT_FALSE(layout.headers[1].visible);
        EXPECT_FALSE(layout.headers[2].visible);
        EXPECT_EQ(layout.listBoxWidth, 9940);
        EXPECT_EQ(layout.listFormWidth, 10540);
    }
    {
        // A size column of 300 twips or less is hidden and the name header takes the list's width;
        // a date column under 900 twips has no caption.
        const FileListBox narrow{240, 600, 2400, 255};
        const FileListCells list = Cells({{"abcdefghijkl", "1", "200305059.05"}});
        const FileListLayout layout = LayOutFileList(list, 1, measure, narrow);
        // H0 = 600 + 1200 + 190 = 1990, H1 = 450 + 100 + 1990 = 2540 >= 2400.
        EXPECT_EQ(layout.headers[1].width, 410);
        EXPECT_TRUE(layout.headers[1].visible);
        EXPECT_FALSE(layout.headers[2].visible);
        const FileListBox narrower{240, 600, 2200, 255};
        const FileListLayout hidden = LayOutFileList(list, 1, measure, narrower);
        EXPECT_FALSE(hidden.headers[1].visible);
        EXPECT_EQ(hidden.headers[0].width, 2200);
        const FileListBox wide{240, 600, 2700, 255};
        const FileListLayout dateNarrow = LayOutFileList(list, 1, measure, wide);
        EXPECT_TRUE(dateNarrow.headers[2].visible);
        EXPECT_EQ(dateNarrow.headers[2].caption, "");
    }
}

class ExtractTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        out = Folder("out") + "/";
    }
    // Member file n: name, bytes in chunks of chunk, attributes, access and write times.
    void PutMember(int n, const std::string& name, const std::string& bytes, long attributes, FileTime write,
                   std::size_t chunk = 7) {
        MemberHead head;
        head.name = name;
        head.attributes = attributes;
        head.times = {write - 10000000, write + 5, write};
        head.chunks = static_cast<std::int64_t>((bytes.size() + chunk - 1) / chunk);
        std::string file = MemberHeadBytes(head);
        for (std::size_t at = 0; at < bytes.size(); at += chunk) {
            const std::string piece = bytes.substr(at, chunk);
            file += LongToStr4(static_cast<std::int32_t>(piece.size())) + piece;
        }
        Write(MemberTempFilePath(st, n), file);
    }
    bool Extract(const std::vector<int>& members) {
        return ExtractFileListMembers(st, ui, question, members, out);
    }
    static bool ReadOnly(const std::string& path) {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return (info.st_mode & S_IWUSR) == 0;
    }

    std::string out;
    ScriptedArchiveUi question;
    const FileTime when = FileTimeFromUnix(1078650300, 123456700);
};

TEST_F(ExtractTest, MembersComeOutWithTheirBytesBitAndTimesAtEachStandard) {
    for (const int standard : {0, 1}) {
        SCOPED_TRACE(standard);
        SettingsOf(st).ErasingStandard = standard;
        std::filesystem::remove_all(out);
        ::mkdir(out.c_str(), 0700);
        const std::string big(100000, 'z');
        const std::string withNul("some bytes\0and more", 19);
        PutMember(1, "plain.txt", withNul, 32, when);
        PutMember(2, "locked.txt", "read only", 33, when + 600000000);
        PutMember(3, "empty", "", 32, when);
        PutMember(4, "big", big, 32, when, 65536);
        // Already there: replaced on Yes, whatever the standard.
        Write(out + "empty", "old contents");
        question.answers = {OverwriteAnswer::Yes};
        ASSERT_TRUE(Extract({4, 2, 1, 3}));
        // Times first: reading a file moves its access time.
        EXPECT_EQ(GetFileTimes(out + "locked.txt").write, when + 600000000);
        EXPECT_EQ(GetFileTimes(out + "plain.txt").write, when);
        EXPECT_EQ(GetFileTimes(out + "plain.txt").access, when + 5);
        EXPECT_EQ(GetFileTimes(out + "empty").write, when);
        EXPECT_EQ(Read(out + "plain.txt"), withNul);
        EXPECT_EQ(Read(out + "locked.txt"), "read only");
        EXPECT_EQ(Read(out + "empty"), "");
        EXPECT_EQ(Read(out + "big"), big);
        EXPECT_TRUE(ReadOnly(out + "locked.txt"));
        EXPECT_FALSE(ReadOnly(out + "plain.txt"));
        EXPECT_EQ(question.questions.size(), 1u);
        EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"big", "empty", "locked.txt", "plain.txt"}));
        std::filesystem::permissions(out + "locked.txt", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        question.questions.clear();
    }
}

TEST_F(ExtractTest, AnExistingFileIsReplacedOnlyOnYes) {
    Write(out + "a.txt", "mine");
    SetFileTimes(out + "a.txt", when, when);
    PutMember(1, "a.txt", "stored", 32, when + 36000000000);
    PutMember(2, "b.txt", "bee", 32, when);
    for (const OverwriteAnswer answer : {OverwriteAnswer::No, OverwriteAnswer::Cancel}) {
        question.answers = {answer};
        ASSERT_TRUE(Extract({1, 2}));
        EXPECT_EQ(Read(out + "a.txt"), "mine");
        // No and Cancel skip only this member.
        EXPECT_EQ(Read(out + "b.txt"), "bee");
        std::filesystem::remove(out + "b.txt");
    }
    ASSERT_EQ(question.questions.size(), 2u);
    EXPECT_EQ(question.questions[0], "Confirm File Overwrite|Folder: " + out +
                                         "\n\nReplace file:\na.txt    March 7,  2004   9.05\n\nWith file:\n"
                                         "a.txt    March 7,  2004   10.05");
    question.answers = {OverwriteAnswer::Yes};
    ASSERT_TRUE(Extract({1}));
    EXPECT_EQ(Read(out + "a.txt"), "stored");
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{"a.txt"});
}

// Names that would leave the folder, and whatever stands in the way of a new name, are reported
// and never followed.
TEST_F(ExtractTest, UnsafeNamesAndLinksAreRefused) {
    const std::string elsewhere = Folder("elsewhere") + "/target";
    Write(elsewhere, "not to be touched");
    ::symlink(elsewhere.c_str(), (out + "link").c_str());
    struct Row {
        std::string name;
        std::string error;
    };
    for (const Row& row : {Row{"..", "Bad file name or number"}, Row{"a/b", "Bad file name or number"},
                           Row{"link", "File already exists"}}) {
        SCOPED_TRACE(row.name);
        ui.messages.clear();
        PutMember(1, row.name, "evil", 32, when);
        EXPECT_FALSE(Extract({1}));
        EXPECT_EQ(ui.messages, std::vector<std::string>{NotExtractedMessage(row.error)});
        EXPECT_EQ(Read(elsewhere), "not to be touched");
        EXPECT_EQ(NamesIn(out), std::vector<std::string>{"link"});
    }
}

TEST_F(ExtractTest, ACutMemberFileIsReportedAndLeavesNothing) {
    PutMember(1, "cut.bin", std::string(50, 'c'), 32, when);
    std::string member = Read(MemberTempFilePath(st, 1));
    member.resize(member.size() - 3);
    Write(MemberTempFilePath(st, 1), member);
    EXPECT_FALSE(Extract({1}));
    EXPECT_EQ(ui.messages, std::vector<std::string>{NotExtractedMessage("Input past end of file")});
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{});
}

// The names in folder, after the start's sweep of recorded work files: what the user finds once
// the program has started again.
class ExtractSafetyTest : public ExtractTest {
  protected:
    void SetUp() override {
        ExtractTest::SetUp();
        SettingsOf(st).ErasingStandard = 1;
    }
    std::vector<std::string> NamesAfterNextStart() {
        SweepRecordedWorkFiles(st);
        return NamesIn(out);
    }
    // No record of a work file is left in the data folder.
    bool NoWorkRecordLeft() const {
        for (const std::string& name : NamesIn(PathsOf(st).WinDir))
            if (IsWorkFileRecordName(name)) return false;
        return true;
    }
    void PrepareOut(bool existing) {
        std::filesystem::remove_all(out);
        ::mkdir(out.c_str(), 0700);
        if (existing) Write(out + "a.txt", mine);
        ui.messages.clear();
        question.answers = {OverwriteAnswer::Yes};
    }
    const std::string mine = "the user's own";
};

// Whatever file call fails while a member takes a new name or replaces an existing file, the file
// is the member or the old one (absent only where there was none), "FILE NOT EXTRACTED" is said
// only while it is, and no work file is left beside it that the next start does not remove.
TEST_F(ExtractSafetyTest, AFailingStepKeepsTheOldFileOrGivesTheNewOne) {
    const std::string stored(40000, 's');
    PutMember(1, "a.txt", stored, 32, when, 16000);
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "replacing" : "new name");
        int failures = 0;
        const auto check = [&](const FaultRun& run) {
            const bool present = PathExists(out + "a.txt");
            if (run.reported) {
                ASSERT_TRUE(present);
                EXPECT_EQ(Read(out + "a.txt"), stored);
                EXPECT_TRUE(ui.messages.empty());
            } else {
                ++failures;
                EXPECT_EQ(present, existing) << run.row;
                if (present) {
                    EXPECT_EQ(Read(out + "a.txt"), mine) << run.row;
                }
                ASSERT_EQ(ui.messages.size(), 1u);
                EXPECT_EQ(ui.messages[0].substr(0, 23), "\n\nFILE NOT EXTRACTED:  ");
            }
            EXPECT_EQ(NamesAfterNextStart(),
                      present ? std::vector<std::string>{"a.txt"} : std::vector<std::string>{})
                << run.row;
            EXPECT_TRUE(NoWorkRecordLeft()) << run.row;
        };
        FaultCase table{[&] { PrepareOut(existing); },
                        [&] { return Extract({1}); },
                        check,
                        "extract.in-place",
                        {},
                        {ENOSPC, EIO}};
        // A failing look-up of the file to replace is not taken for its absence: the member is not
        // written over a file that could not be held for its wipe. Extraction makes, removes and
        // sets the permissions of no folder. Our own record of the work file goes once the member
        // has its name (or the work file is gone): a record left is the next start's to drop, and
        // check holds a success to the whole result.
        table.newerKinds = {{FaultKind::Status, NoStep},
                            {FaultKind::MakeFolder, NoStep},
                            {FaultKind::RemoveFolder, NoStep},
                            {FaultKind::Permissions, NoStep},
                            {FaultKind::Bookkeeping, AnyStep}};
        RunFaultTable(table);
        EXPECT_GT(failures, 0);
    }

    // A full disk while the member is written: the old file stays and the user is told so.
    PrepareOut(true);
    FaultPlan plan;
    plan.FailCall(FaultKind::Write, 1, ENOSPC);
    {
        const ScopedFaultPlan installed(plan);
        EXPECT_FALSE(Extract({1}));
    }
    EXPECT_EQ(Read(out + "a.txt"), mine);
    EXPECT_EQ(ui.messages, std::vector<std::string>{NotExtractedMessage("Disk full")});
}

// The last rename is the one that gives the member its name: when it fails, the file it was to
// replace is still there, whole, and "FILE NOT EXTRACTED" is true.
TEST_F(ExtractSafetyTest, AFailedFinalRenameKeepsTheFileItWasToReplace) {
    PutMember(1, "a.txt", "stored", 32, when);
    PrepareOut(true);
    FaultPlan counting;
    {
        const ScopedFaultPlan installed(counting);
        ASSERT_TRUE(Extract({1}));
    }
    PrepareOut(true);
    FaultPlan plan;
    plan.FailCall(FaultKind::Rename, counting.Calls(FaultKind::Rename), EIO);
    {
        const ScopedFaultPlan installed(plan);
        EXPECT_FALSE(Extract({1}));
    }
    EXPECT_EQ(ui.messages, std::vector<std::string>{NotExtractedMessage("Device I/O error")});
    EXPECT_EQ(Read(out + "a.txt"), mine);
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{"a.txt"});
}

// The replaced file's contents are overwritten once the member has its name; a file that still has
// another name elsewhere keeps them.
TEST_F(ExtractSafetyTest, TheReplacedFileIsWipedOnlyWhenNoNameIsLeftToIt) {
    PutMember(1, "a.txt", "stored", 32, when);
    for (const bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "second name" : "only name");
        PrepareOut(true);
        const std::string elsewhere = home.Path("second-name");
        ::unlink(elsewhere.c_str());
        if (secondName) {
            ASSERT_EQ(::link((out + "a.txt").c_str(), elsewhere.c_str()), 0);
        }
        const FileHandle old = FileHandle::Open(out + "a.txt", FileHandle::Mode::Read);
        ASSERT_TRUE(Extract({1}));
        EXPECT_EQ(Read(out + "a.txt"), "stored");
        EXPECT_EQ(old.ReadAt(0, 100), secondName ? mine : std::string(mine.size(), '\0'));
    }
}

class ExtractKillTest : public ExtractSafetyTest {
  protected:
    // The next start wipes the member files with the rest of the work folder: each run puts its own.
    void Prepare(bool existing) {
        PrepareOut(existing);
        // Large enough that a random moment falls inside the writing often.
        PutMember(1, "a.txt", stored, 32, when, 65536);
    }
    void Extraction() { Extract({1}); }
    // After the next start: the old file or the member, whole (nothing where there was nothing),
    // and no work file or record of one left.
    void ExpectBeforeOrAfter(bool existing, const std::string& what) {
        ScriptedUi next;
        PathsOf(st).FillerText.clear();
        RepairAfterInterruption(st, next);
        const bool present = PathExists(out + "a.txt");
        EXPECT_EQ(NamesIn(out), present ? std::vector<std::string>{"a.txt"} : std::vector<std::string>{})
            << what;
        if (present) {
            const std::string now = Read(out + "a.txt");
            EXPECT_TRUE(now == stored || (existing && now == mine)) << what << ": " << now.size() << " bytes";
        } else {
            EXPECT_FALSE(existing) << what << ": the old file is gone";
        }
        EXPECT_TRUE(NoWorkRecordLeft()) << what;
    }
    const std::string stored = std::string(3000000, 'm');
};

TEST_F(ExtractKillTest, AnExtractionKilledAtAnyStepLeavesTheOldFileOrTheNewOne) {
    for (const bool existing : {true, false}) {
        Prepare(existing);
        const std::vector<std::string> steps = KillPointsOf([&] { Extraction(); });
        ASSERT_FALSE(steps.empty());
        for (std::size_t step = 1; step <= steps.size(); ++step) {
            const std::string what = std::string(existing ? "replacing, " : "new name, ") + steps[step - 1] +
                                     " #" + std::to_string(step);
            Prepare(existing);
            ASSERT_EQ(RunKilledAtStep(static_cast<int>(step), [&] { Extraction(); }), ChildEnd::Killed)
                << what;
            ExpectBeforeOrAfter(existing, what);
        }
    }
}

TEST_F(ExtractKillTest, AnExtractionKilledAtRandomMomentsLeavesTheOldFileOrTheNewOne) {
    for (const bool existing : {true, false}) {
        Prepare(existing);
        KillMoments moments(existing ? 36 : 63, TimeOfRun([&] { Extraction(); }));
        KillTally tally{existing ? "file list extraction over a file" : "file list extraction to a new name"};
        for (int run = 0; run < KillRunCount(15); ++run) {
            Prepare(existing);
            const ChildEnd end = RunKilledAfter(moments.Next(), [&] { Extraction(); });
            ASSERT_NE(end, ChildEnd::Threw);
            // Unfinished before the next start: anything beside the file, or the file neither whole
            // nor the old one.
            const std::vector<std::string> names = NamesIn(out);
            const bool whole = PathExists(out + "a.txt") &&
                               (Read(out + "a.txt") == stored || (existing && Read(out + "a.txt") == mine));
            tally.Count(end, names.size() > 1 || (!names.empty() && !whole));
            ExpectBeforeOrAfter(existing, "run " + std::to_string(run));
        }
    }
}

}  // namespace
}  // namespace dorvane::testing
