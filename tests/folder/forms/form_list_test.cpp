/*
 * Tests the dialog that lists a Private Folder's members. AddMember writes each member as a
 * temporary file, a MemberHeadBytes header plus at most one length-prefixed chunk, and appends the
 * matching row to state.FileList. The form therefore starts from the same cells a listing would
 * leave. ScriptedPicker stands in for the folder dialog, and ScriptedUi records beeps, messages,
 * sleeps, wait texts and percentages. The tests cover row and header text, the title, sorting by
 * each column, extraction with overwrite questions, the pixel alignment of the columns, and that
 * every way out wipes the member files.
 */
#include <sys/stat.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>
#include <set>

#include "core/LongWork.h"
#include "core/Packing.h"
#include "core/State.h"
#include "core/forms/PictureButton.h"
#include "folder/FileListView.h"
#include "folder/forms/FormList.h"
#include "folder/store/MemberFiles.h"
#include "platform/Attributes.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "support/ScriptedUi.h"
#include "support/StartedState.h"
#include "support/TempHome.h"

using namespace dorvane;

namespace {

// Ignores both arguments, counts each call and returns folder. An empty folder is how a test makes
// no folder be chosen.
class ScriptedPicker : public FolderPicker {
  public:
    std::string folder;
    int picks = 0;
    std::string PickFolder(const std::string&, const std::string&) override {
        ++picks;
        return folder;
    }
};

}  // namespace

class FormListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home;
    State state;
    testing::ScriptedUi ui;
    ScriptedPicker picker;
    std::string out;
    const FileTime when = FileTimeFromUnix(1078650300, 0);  // 7 March 2004, 9:05

    static std::string Read(const std::string& path) { return testing::TempHome::ReadFile(path); }

    // Member n and row n of the cells, as the listing leaves them.
    void AddMember(const std::string& stored, const std::string& bytes, long attributes, FileTime write) {
        FileListCells& list = state.FileList;
        // n is 1-based and becomes the member's number. It names the temporary file and goes into
        // FileListIndex, so before any sorting the rows follow the order of the calls.
        const int n = ++list.FileListCount;
        // The header keeps only the part after the last '/', while the row keeps the stored path.
        // With no '/' at all, rfind gives npos and npos + 1 wraps to 0, so the whole string is
        // kept.
        const std::string bare = stored.substr(stored.rfind('/') + 1);
        MemberHead head;
        head.name = bare;
        head.attributes = attributes;
        head.times = {write, write, write};
        // Empty content gets zero chunks and no length field.
        head.chunks = bytes.empty() ? 0 : 1;
        std::string file = MemberHeadBytes(head);
        // The chunk is its length as four bytes from LongToStr4, followed by the bytes themselves.
        if (!bytes.empty()) file += LongToStr4(static_cast<std::int32_t>(bytes.size())) + bytes;
        testing::TempHome::WriteFile(MemberTempFilePath(state, n), file);
        list.FileListNames.push_back(stored);
        list.FileListSizes.push_back(std::to_string(bytes.size()));
        const SystemTime t = FileTimeToSystemTime(write);
        const auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
        // Built from the year, a two-digit month and day, the hour without padding, a "." and a
        // two-digit minute. For example, hour 9 minute 5 gives "9.05" and hour 14 gives "14.05".
        list.FileListDates.push_back(std::to_string(t.year) + two(t.month) + two(t.day) +
                                     std::to_string(t.hour) + "." + two(t.minute));
        list.FileListIndex.push_back(n);
        list.FileListTotalBytes += static_cast<std::int64_t>(bytes.size());
    }
    // Counts member temporary files still on disk. After a wipe it is 0.
    int MembersLeft() {
        int left = 0;
        for (int n = 1; n <= state.FileList.FileListCount; ++n)
            left += PathExists(MemberTempFilePath(state, n));
        return left;
    }
    // The member numbers in row order.
    std::vector<int> Order() { return state.FileList.FileListIndex; }
    void Select(FormList& form, const std::vector<int>& rows) {
        for (const int row : rows) form.memberList->item(row)->setSelected(true);
    }

  private slots:
    // Fixes the clock, sets ErasingStandard to 0 and names the folder "Docs". It creates the out
    // folder the picker returns, then adds three members of 10, 9 and 1234 bytes.
    void init() {
        home = std::make_unique<testing::TempHome>();
        state = testing::StartedState();
        ui = {};
        SetClockForTests(LocalDateTime{2005, 3, 7, 14, 5, 9});
        state.Settings.ErasingStandard = 0;
        state.FileList.FileListFolderName = "Docs";
        out = home->Path("out");
        ::mkdir(out.c_str(), 0700);
        picker.folder = out;
        picker.picks = 0;
        AddMember("docs/sub/NOTE.TXT", "ten bytes!", 32, when);                      // 1
        AddMember("docs/A.TXT", "nine byte", 33, when + 36000000000LL * 5);          // 2: 14:05
        AddMember("docs/B.BIN", std::string(1234, 'b'), 32, when - 864000000000LL);  // 3: a day before
    }
    // Clears the fixed clock and gives owner write back to out/A.TXT, which extraction leaves
    // without it. The error_code form ignores the file being absent. Tests that loop call cleanup
    // and init themselves to start over.
    void cleanup() {
        SetClockForTests(std::nullopt);
        std::error_code ignored;
        std::filesystem::permissions(out + "/A.TXT", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
        home.reset();
    }

    void rowsHeadersAndCaptionOfTheListing() {
        FormList form(state, ui, picker);
        QCOMPARE(form.objectName(), QString("FormList"));
        // Loaded sorted ascending by name.
        QCOMPARE(Order(), (std::vector<int>{2, 3, 1}));
        QCOMPARE(form.memberList->count(), 3);
        const QString first = form.memberList->item(0)->text();
        // Each row is the stored path, blanks, the size with thousands separators, then the date
        // as month name, day, year and hour.minute.
        QVERIFY(first.startsWith("docs/A.TXT  "));
        QVERIFY(first.contains(" 9 "));
        QVERIFY(first.endsWith(" March  7,  2004    14.05"));
        QVERIFY(form.memberList->item(1)->text().contains(" 1,234 "));
        QVERIFY(form.memberList->item(1)->text().endsWith(" March  6,  2004    9.05"));
        // The name header is as wide as the widest name (font metrics x 15 twips) and some blanks.
        QCOMPARE(form.columnHeaders[0]->text(),
                 QString(form.columnHeaders[0]->width() * 15 >= 2000 ? "Path and File Name" : "Name"));
        QCOMPARE(form.columnHeaders[1]->text(), QString("Size"));
        QCOMPARE(form.columnHeaders[2]->text(), QString("Modified"));
        QVERIFY(!form.columnHeaders[0]->isHidden() && !form.columnHeaders[1]->isHidden() &&
                !form.columnHeaders[2]->isHidden());
        // Three files with 10 + 9 + 1234 = 1,253 bytes. With no selection, 30 blanks follow the
        // byte count; selecting rows 0 and 2 replaces them with the selected count.
        QCOMPARE(form.windowTitle(),
                 QString::fromStdString("Private Folder <Docs> :   3 files  -  1,253 bytes" +
                                        std::string(30, ' ')));
        Select(form, {0, 2});
        QCOMPARE(form.windowTitle(),
                 QString("Private Folder <Docs> :   3 files  -  1,253 bytes  -  2 files selected"));
        QTest::mouseClick(form.selectNoneButton, Qt::LeftButton);
        QCOMPARE(form.memberList->selectedItems().size(), 0);
        QTest::mouseClick(form.selectAllButton, Qt::LeftButton);
        QCOMPARE(form.memberList->selectedItems().size(), 3);
        // SelectedMembers gives member numbers in row order, so after Select All it matches
        // Order().
        QCOMPARE(form.SelectedMembers(), (std::vector<int>{2, 3, 1}));
        form.OnCancelClicked();
    }

    // The folder's name in the title stands between the program's own "<" and ">": only what is in
    // the name is written out, never that "<", and a name that is not UTF-8 is marked.
    void theTitleShowsTheFolderNameAsItIs() {
        // Each case pairs a folder name with the exact text expected between "Private Folder " and
        // " :". A "<" inside the name is written in its code-point form, so the only bare brackets
        // are the program's own. A name that is not valid UTF-8 gets " <not UTF-8>" after it.
        const struct {
            const char* folder;
            const char* shown;
        } cases[] = {{"U+0041", "<U+0041>"},
                     {"a<U+202E>", "<a<U+003C>U+202E>>"},
                     {"a\xE2\x80\xAE", "<a<U+202E>>"},
                     {"Caf\xE9", "<Caf\u00E9 <not UTF-8>>"}};
        for (const auto& c : cases) {
            state.FileList.FileListFolderName = c.folder;
            FormList form(state, ui, picker);
            const QString title = form.windowTitle();
            QVERIFY2(
                title.startsWith(QString::fromUtf8("Private Folder ") + QString::fromUtf8(c.shown) + " :"),
                qPrintable(title));
            form.OnCancelClicked();
        }
    }

    void eachColumnSortedTwice() {
        FormList form(state, ui, picker);
        struct Step {
            int column;
            std::vector<int> order;
        };
        // After the load's ascending sort: descending, then ascending, for each column.
        const std::vector<Step> steps = {{0, {1, 3, 2}}, {0, {2, 3, 1}}, {1, {3, 1, 2}},
                                         {1, {2, 1, 3}}, {2, {1, 2, 3}}, {2, {3, 2, 1}}};
        for (const Step& step : steps) {
            // Row 0 is selected before each click to show that a click drops the selection and
            // puts the 30 blanks back in the title.
            Select(form, {0});
            QTest::mouseClick(form.columnHeaders[step.column], Qt::LeftButton);
            QCOMPARE(Order(), step.order);
            // The selection goes with the old order.
            QCOMPARE(form.memberList->selectedItems().size(), 0);
            QVERIFY(form.windowTitle().endsWith(QString(30, ' ')));
            // Row 0 begins with FileListNames[0], so the name cells are reordered along with
            // FileListIndex.
            const std::string firstName = state.FileList.FileListNames[0];
            QVERIFY(form.memberList->item(0)->text().startsWith(QString::fromStdString(firstName)));
        }
        form.OnCancelClicked();
    }

    // Every showing comes up as its heading says, ascending by name, whatever order an earlier
    // showing was left in.
    void everyShowingComesUpAscendingByName() {
        // 0 to 3 clicks on columns 0, 1, 2 in turn leave a different order in state each time. The
        // next form must still load ascending by name.
        for (const int headerClicks : {0, 1, 2, 3}) {
            FormList form(state, ui, picker);
            QCOMPARE(Order(), (std::vector<int>{2, 3, 1}));
            QVERIFY(form.memberList->item(0)->text().startsWith("docs/A.TXT  "));
            for (int click = 0; click < headerClicks; ++click)
                QTest::mouseClick(form.columnHeaders[click % 3], Qt::LeftButton);
            form.OnCancelClicked();
        }
        FormList last(state, ui, picker);
        QCOMPARE(Order(), (std::vector<int>{2, 3, 1}));
        // A header clicked in it still turns the order round.
        QTest::mouseClick(last.columnHeaders[0], Qt::LeftButton);
        // A single click on the name column reverses the order to 1, 3, 2, because
        // "docs/sub/NOTE.TXT" sorts after "docs/B.BIN".
        QCOMPARE(Order(), (std::vector<int>{1, 3, 2}));
        last.OnCancelClicked();
    }

    void extractionRestoresBytesBitAndTimes() {
        // Runs once for ErasingStandard 0 and once for 1, each on a fresh fixture, because
        // extraction wipes the members.
        for (const int standard : {0, 1}) {
            cleanup();
            init();
            state.Settings.ErasingStandard = standard;
            FormList form(state, ui, picker);
            // Extracting asks for one folder for both members, writes only the selected members
            // and then wipes all three, the unselected NOTE.TXT included.
            Select(form, {0, 1});  // A.TXT and B.BIN
            QTest::mouseClick(form.extractButton, Qt::LeftButton);
            QCOMPARE(picker.picks, 1);
            QCOMPARE(Read(out + "/A.TXT"), std::string("nine byte"));
            QCOMPARE(Read(out + "/B.BIN"), std::string(1234, 'b'));
            QVERIFY(!PathExists(out + "/NOTE.TXT"));
            struct stat info {};
            ::lstat((out + "/A.TXT").c_str(), &info);
            // Member 2 was stored with attributes 33 where the others have 32, and its extracted
            // file has no owner write bit.
            QVERIFY((info.st_mode & S_IWUSR) == 0);
            QCOMPARE(GetFileTimes(out + "/A.TXT").write, when + 36000000000LL * 5);
            QCOMPARE(GetFileTimes(out + "/B.BIN").write, when - 864000000000LL);
            QCOMPARE(MembersLeft(), 0);
            QVERIFY(!form.isVisible());
            QCOMPARE(form.result(), int(QDialog::Accepted));
            // Standard 0 records no sleeps and standard 1 records six.
            QCOMPARE(ui.sleeps.size(), standard == 0 ? std::size_t{0} : std::size_t{6});
            cleanup();
        }
    }

    void extractionAsksBeforeReplacing() {
        for (const bool yes : {false, true}) {
            cleanup();
            init();
            testing::TempHome::WriteFile(out + "/NOTE.TXT", "old");
            FormList form(state, ui, picker);
            std::vector<std::string> asked;
            // Replaces the overwrite question with a recorder that answers No on the first pass
            // and Yes on the second.
            form.Ask = [&](const std::string& title, const std::string& text) {
                asked.push_back(title + "|" + text);
                return yes ? OverwriteAnswer::Yes : OverwriteAnswer::No;
            };
            // Row 2 holds member 1, NOTE.TXT, whose name clashes with the "old" file written
            // beforehand.
            Select(form, {2});
            QTest::mouseClick(form.extractButton, Qt::LeftButton);
            QCOMPARE(asked.size(), std::size_t{1});
            // The question's title, the folder with a trailing "/", and the bare name followed by
            // blanks. What comes after the blanks is not checked.
            QVERIFY(asked[0].rfind(
                        "Confirm File Overwrite|Folder: " + out + "/\n\nReplace file:\nNOTE.TXT    ", 0) ==
                    0);
            // Yes writes the member's bytes over the old file and No keeps it. The members are
            // wiped either way.
            QCOMPARE(Read(out + "/NOTE.TXT"), std::string(yes ? "ten bytes!" : "old"));
            QCOMPARE(MembersLeft(), 0);
            cleanup();
        }
    }

    // Names are the file system's bytes, UTF-8: the title, the row and the question before replacing
    // a file show them as on disk, never read as Windows-1252 ("GrÃ¼ÃŸe").
    void namesShowAsOnDisk() {
        const std::string name =
            "Gr\xC3\xBC\xC3\x9F"
            "e \xC3\xB1.txt";  // Grüße ñ.txt
        const QString shown = QString::fromUtf8("Gr\u00FC\u00DFe \u00F1.txt");
        state.FileList.FileListFolderName =
            "Gr\xC3\xBC\xC3\x9F"
            "e";
        // The fourth member, which already has a same-named file in out, so extracting it raises
        // the question.
        AddMember("docs/" + name, "new", 32, when);  // 4
        testing::TempHome::WriteFile(out + "/" + name, "old");
        FormList form(state, ui, picker);
        QVERIFY2(form.windowTitle().startsWith(QString::fromUtf8("Private Folder <Gr\u00FC\u00DFe> :")),
                 qPrintable(form.windowTitle()));
        // Finds the row by its text rather than assuming where the new name sorts.
        int row = -1;
        for (int k = 0; k < form.memberList->count(); ++k)
            if (form.memberList->item(k)->text().startsWith("docs/" + shown + "  ")) row = k;
        QVERIFY(row >= 0);
        Select(form, {row});
        QString question;
        // The real QMessageBox is modal and blocks the click. A 10 ms timer therefore finds the
        // active modal box, records its title and text once, and presses No.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !question.isEmpty()) return;
            question = box->windowTitle() + "|" + box->text();
            box->button(QMessageBox::No)->click();
        });
        look.start(10);
        QTest::mouseClick(form.extractButton, Qt::LeftButton);
        QVERIFY2(question.startsWith("Confirm File Overwrite|Folder: " + QString::fromStdString(out) +
                                     "/\n\nReplace file:\n" + shown + "    "),
                 qPrintable(question));
        // The name appears twice, once for the file to be replaced and once after "With file:".
        QVERIFY(question.contains("With file:\n" + shown + "    "));
        QCOMPARE(Read(out + "/" + name), std::string("old"));
    }

    // Names of any width: each size ends and each date starts at the same place in every row,
    // under its own header, whatever the font.
    void columnsStandUnderTheirHeaders() {
        // A one-character name and a long name whose 123456 bytes give the widest size.
        AddMember("docs/i", "1", 32, when);
        AddMember("docs/a much wider name \xC3\xA9 WWWWWWWWWW.txt", std::string(123456, 'w'), 32, when);
        FormList form(state, ui, picker);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // No current row: its frame is no text.
        form.memberList->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        QWidget* viewport = form.memberList->viewport();
        const QImage image = viewport->grab().toImage();
        // Maps a header's left edge from form coordinates into viewport coordinates, which gives
        // each column's start in the grabbed image.
        const auto headerLeft = [&](int i) {
            return viewport->mapFrom(&form, form.columnHeaders[i]->geometry().topLeft()).x();
        };
        const int sizeLeft = headerLeft(1);
        const int dateLeft = headerLeft(2);
        QVERIFY(sizeLeft > 0 && dateLeft > sizeLeft && dateLeft < image.width());
        // A pixel column counts as inked when any of its pixels in the row differs from the
        // background sampled one pixel in from the row's top-left corner.
        const auto inked = [&](int x, const QRect& row) {
            const QRgb background = image.pixel(row.left() + 1, row.top());
            for (int y = row.top(); y <= row.bottom() && y < image.height(); ++y)
                if (image.pixel(x, y) != background) return true;
            return false;
        };
        std::set<int> sizeEnds;
        std::set<int> dateStarts;
        for (int k = 0; k < form.memberList->count(); ++k) {
            const QRect row = form.memberList->visualItemRect(form.memberList->item(k));
            // end becomes the rightmost inked x before the date column, and start the first inked
            // x from the date column on.
            int end = -1;
            for (int x = sizeLeft; x < dateLeft; ++x)
                if (inked(x, row)) end = x;
            int start = -1;
            for (int x = dateLeft; x < image.width() && start < 0; ++x)
                if (inked(x, row)) start = x;
            QVERIFY2(end > sizeLeft && start >= dateLeft, qPrintable(QString("row %1").arg(k)));
            // Nothing crosses into the date's column from the left.
            for (int x = dateLeft - 2; x < dateLeft; ++x)
                QVERIFY2(!inked(x, row), qPrintable(QString("row %1").arg(k)));
            sizeEnds.insert(end);
            dateStarts.insert(start);
        }
        // Sizes end together (digits differ in their right bearing by a pixel); dates all start
        // with "March".
        QVERIFY2(
            *sizeEnds.rbegin() - *sizeEnds.begin() <= 2,
            qPrintable(QString("sizes end from %1 to %2").arg(*sizeEnds.begin()).arg(*sizeEnds.rbegin())));
        QCOMPARE(dateStarts.size(), std::size_t{1});
        // The dates begin within 10 pixels of their header's left edge.
        QVERIFY(*dateStarts.begin() - dateLeft < 10);
        // The names are the stored ones, "/" between folders.
        QVERIFY(
            form.memberList->item(2)->text().startsWith(QString::fromUtf8("docs/a much wider name \u00E9 ")));
        form.OnCancelClicked();
    }

    // No row or no folder: nothing happens and the window stays with its member files.
    void extractWithoutSelectionOrFolderDoesNothing() {
        // With no selection the click only beeps and never asks for a folder. With a selection but
        // an empty folder from the picker, nothing is extracted: the three members stay, the
        // dialog is not accepted and it stays enabled.
        FormList form(state, ui, picker);
        QTest::mouseClick(form.extractButton, Qt::LeftButton);
        QCOMPARE(ui.beeps, 1);
        QCOMPARE(picker.picks, 0);
        picker.folder.clear();
        Select(form, {0});
        QTest::mouseClick(form.extractButton, Qt::LeftButton);
        QCOMPARE(picker.picks, 1);
        QCOMPARE(MembersLeft(), 3);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(form.isEnabled());
        form.OnCancelClicked();
    }

    // Leaving shows the wait strip and its percentage while the member files are wiped, and the
    // wipe goes over them in batches: by the first percentage every member of the batch has had
    // all its patterns. The list is gone by then, and the program may not end from the tray
    // meanwhile.
    void leavingShowsTheWaitStripWhileTheMembersAreWiped() {
        // Runs firstPercentage just before the first percentage is recorded, which is the moment
        // the test looks at.
        struct WatchingUi : testing::ScriptedUi {
            std::function<void()> firstPercentage;
            void ShowWaitPercentage(long percent) override {
                if (percentages.empty() && firstPercentage) firstPercentage();
                ScriptedUi::ShowWaitPercentage(percent);
            }
        } watching;
        state.Settings.ErasingStandard = 1;
        std::vector<std::size_t> sizes;
        // Member file lengths before the wipe, so a file can later be compared with NUL bytes of
        // the same length.
        for (int n = 1; n <= 3; ++n) sizes.push_back(Read(MemberTempFilePath(state, n)).size());
        int overwrittenAtFirst = 0;
        bool longWork = false;
        bool listShown = true;
        FormList* list = nullptr;
        // At the first percentage this notes whether long work is running, whether the list is
        // still visible, and how many member files are all NUL bytes. Three means the whole batch
        // was overwritten before any percentage was shown.
        watching.firstPercentage = [&] {
            longWork = LongWorkRunning(state);
            listShown = list->isVisible();
            for (int n = 1; n <= 3; ++n)
                overwrittenAtFirst += Read(MemberTempFilePath(state, n)) ==
                                      std::string(sizes[static_cast<std::size_t>(n - 1)], '\0');
        };
        FormList form(state, watching, picker);
        // Set after construction. The callback only runs once Cancel starts the wipe, by which
        // time list is set.
        list = &form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.cancelButton, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(MembersLeft(), 0);
        // One wait text, the strip hidden again at the end, and exactly this sequence of
        // percentages.
        QCOMPARE(watching.waitTexts, std::vector<std::string>{"Wiping. Wait....."});
        QVERIFY(!watching.waitShown);
        QCOMPARE(watching.percentages, (std::vector<long>{25, 51, 76, 80, 84, 88, 92, 96, 100}));
        QCOMPARE(overwrittenAtFirst, 3);
        QVERIFY(longWork);
        // The list, which stands above every window, is out of the strip's way.
        QVERIFY(!listShown);
        QVERIFY(watching.messages.empty());
    }

    // Cancel, the close box, Escape and a failed extraction all leave no member file.
    void everyWayOutWipesTheMemberFiles() {
        // Four exit paths, each with a label that QVERIFY2 prints on failure.
        const std::vector<std::pair<const char*, std::function<void(FormList&)>>> ways = {
            {"Cancel", [](FormList& form) { QTest::mouseClick(form.cancelButton, Qt::LeftButton); }},
            {"close box", [](FormList& form) { form.close(); }},
            {"Escape", [](FormList& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
            {"error",
             [this](FormList& form) {
                 // A directory where the member would go: not extracted, told, and the window ends.
                 ::mkdir((out + "/A.TXT").c_str(), 0700);
                 form.memberList->item(0)->setSelected(true);
                 QTest::mouseClick(form.extractButton, Qt::LeftButton);
             }},
        };
        // Each path gets a fresh fixture with ErasingStandard 1 and a shown window with three
        // members on disk.
        for (const auto& [what, leave] : ways) {
            cleanup();
            init();
            state.Settings.ErasingStandard = 1;
            FormList form(state, ui, picker);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(MembersLeft(), 3);
            leave(form);
            QVERIFY2(!form.isVisible(), what);
            QVERIFY2(MembersLeft() == 0, what);
            // Only the error path reports a message: exactly one, starting "FILE NOT EXTRACTED".
            if (std::string(what) == "error") {
                QCOMPARE(ui.messages.size(), std::size_t{1});
                QVERIFY(ui.messages[0].rfind("\n\nFILE NOT EXTRACTED:  ", 0) == 0);
            }
            cleanup();
        }
    }
};

QTEST_MAIN(FormListTest)
#include "form_list_test.moc"
