/*
 * Tests the log viewer window in three ways: built straight from a list of rows, it is checked for
 * its caption, rows and copy tooltip; its copy action is checked against the clipboard text, the
 * beep and the message; and the Show log command is driven through ManageLogFile with a folder
 * window that opens the real viewer, caught while it is modal. Each test starts from a fresh
 * temporary home, a default State, a scripted Ui and an empty clipboard under a fixed clock, and
 * cleanup lifts the clock again.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "core/State.h"
#include "folder/forms/FormShowLog.h"
#include "folder/tools/LogManagement.h"
#include "platform/Clock.h"
#include "platform/DataDirs.h"
#include "support/ModalWindows.h"
#include "support/ScriptedUi.h"
#include "support/TempHome.h"
#include "support/WindowlessFolderUi.h"

using namespace dorvane;

namespace {

// Gathers each row's text in list order so a whole list can be compared at once; an empty list
// gives an empty QStringList.
QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

// A Private Folder window that shows the real viewer and notes what it held.
class ViewerFolderUi : public testing::WindowlessFolderUi {
  public:
    ViewerFolderUi(State& st, Ui& ui) : WindowlessFolderUi(ui), st_(st) {}
    // Passes the rows the command gathers to the real modal form, using the State given at
    // construction, so the test's modal hook can read what the form showed.
    void ShowLogViewer(const std::vector<std::string>& rows) override { ShowLogForm(st_, ui_, rows); }

  private:
    State& st_;
};

}  // namespace

class FormShowLogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home;
    State state;
    std::unique_ptr<testing::ScriptedUi> ui;

  private slots:
    void init() {
        home = std::make_unique<testing::TempHome>();
        // Resets to a default State so no keys or settings carry over from the previous test.
        state = State();
        state.Paths.WinDir = WinDir();
        state.Settings.PrivateFolderLocation = state.Paths.WinDir;
        // The caption is built from this base: "(abcdefgh)" gives "--->  (abcdefgh).log" in the
        // first two tests.
        state.Keys.FolderFileBase = "(abcdefgh)";
        ui = std::make_unique<testing::ScriptedUi>();
        // Cleared so that a copy left by an earlier test cannot satisfy the clipboard checks.
        QGuiApplication::clipboard()->clear();
        // The log line the program writes carries the time it was written: a fixed clock makes it known.
        SetClockForTests(LocalDateTime{2005, 3, 7, 14, 5, 9});
    }
    void cleanup() {
        // Lifts the fixed clock so that later tests in the binary see real time again.
        SetClockForTests(std::nullopt);
        ui.reset();
        home.reset();
    }

    void rowsInFileOrderUnderTheLogsCaption() {
        // The third row is empty and the second holds the byte 0xE9, which the form shows as é;
        // empty rows stay in the list rather than being dropped.
        FormShowLog form(state, *ui, {"first line", "second \xE9t\xE9", ""});
        QCOMPARE(form.windowTitle(), QString("--->  (abcdefgh).log"));
        QCOMPARE(Rows(form.logList),
                 (QStringList{"first line", QString::fromUtf8("second \u00E9t\u00E9"), ""}));
        QCOMPARE(form.copyButton->toolTip(), QString(" Copy to clipboard "));
    }

    void copyPutsHeadingEmptyLineAndRowsEndedByCrLf() {
        FormShowLog form(state, *ui, {"one", "two", "three"});
        form.show();
        // Called directly rather than through a click; the form is shown first so the visibility
        // checks below can pass.
        form.OnCopyClicked();
        // The expected text is the caption and CR LF, then a bare "\n" as the empty line, then
        // each of the three rows closed by CR LF.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString("--->  (abcdefgh).log\r\n\none\r\ntwo\r\nthree\r\n"));
        QCOMPARE(ui->beeps, 1);
        QCOMPARE(ui->messages, std::vector<std::string>{"\n\nCOPY TO CLIPBOARD:  OK !"});
        // The window and its buttons are back once the message is answered.
        QVERIFY(form.isEnabled());
        QVERIFY(form.logList->isEnabled());
        QVERIFY(form.copyButton->isVisible());
        QVERIFY(form.closeButton->isVisible());
    }

    void copyOfAnEmptyListDoesNothing() {
        QGuiApplication::clipboard()->setText("kept");
        FormShowLog form(state, *ui, {});
        // With no rows the copy leaves the clipboard alone, so "kept" survives and neither a beep
        // nor a message follows.
        form.OnCopyClicked();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("kept"));
        QVERIFY(ui->messages.empty());
        QCOMPARE(ui->beeps, 0);
    }

    void showCommandOpensTheViewerWithTheLogAndCloseEndsIt() {
        state.Settings.LogFileOn = true;
        state.Process.OpenFolderFileBase = "(abcdefgh)";
        // With the key base cleared, the caption can only come from the open folder's base, and
        // the key base is checked to be still empty at the end.
        state.Keys.FolderFileBase.clear();
        testing::TempHome::WriteFile(state.Paths.WinDir + "/(abcdefgh).log", "old line\r\n");
        QStringList seen;
        QString caption;
        // Runs when the viewer goes modal: it records the caption and rows, then closes the form
        // so that ManageLogFile can return.
        testing::WhenModal([&](QWidget* modal) {
            auto* form = qobject_cast<FormShowLog*>(modal);
            QVERIFY(form);
            caption = form->windowTitle();
            seen = Rows(form->logList);
            form->OnCloseClicked();
        });
        ViewerFolderUi fui(state, *ui);
        ManageLogFile(state, *ui, fui, FolderLogFileCommand::Show);
        QCOMPARE(caption, QString("--->  (abcdefgh).log"));
        // The message in its column of 33, then the date and time of the fixed clock.
        const QString line =
            "SHOWING LOG FILE" + QString(17, ' ') + "    Date: 03-07-2005  -  Time: 14:05:09";
        // The old row comes first and the command's own line comes last, so the command appends
        // its line before the viewer reads the file.
        QCOMPARE(seen, (QStringList{"old line", line}));
        QVERIFY(state.Keys.FolderFileBase.empty());
    }
};

QTEST_MAIN(FormShowLogTest)
#include "form_show_log_test.moc"
