/*
 * Checks that file names, which come as UTF-8 bytes, reach the screen as the characters they hold:
 * in window titles, list rows, questions and message boxes. Modal boxes are opened by calls that
 * block until the box is closed, so before each such call a repeating timer is armed that, running
 * inside the box's own event loop, reads the visible modal widget's title (and text) and closes
 * it, letting the call return. Windows that are not modal, such as the Private Folder window and
 * the file lists, are built directly and read at once. Names holding a line break, a direction
 * override or an invisible character must be written out as a code point in angle brackets, and a
 * name that is not valid UTF-8 must be marked.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <string>

#include "ProgramWindowsFixture.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/VisibleName.h"
#include "core/forms/FormMessage.h"
#include "core/forms/QtUi.h"
#include "core/forms/QuestionBox.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "fileenc/ArchiveDecoder.h"
#include "fileenc/forms/DroppedFilesChoice.h"
#include "fileenc/forms/FileSelectionList.h"
#include "folder/forms/FolderWindows.h"
#include "folder/forms/FormFolders.h"
#include "folder/forms/FormShowLog.h"

using namespace dorvane;

namespace {

// Grüße ñ.txt as the file system gives it: UTF-8 bytes.
const std::string NameOnDisk =
    "Gr\xC3\xBC\xC3\x9F"
    "e \xC3\xB1.txt";
// The same name as decoded text; a title or row must equal this, not the bytes read one per
// character.
const QString NameShown = QString::fromUtf8("Gr\u00FC\u00DFe \u00F1.txt");

// The title of the next modal window to come up; closes it.
void TakeTitleOfNextModal(QString& title) {
    // The timer must be armed before the box is opened, since the opening call does not return
    // until the box is closed; polling every 10 ms from within the box's loop finds it once shown.
    auto* look = new QTimer;
    look->setInterval(10);
    QObject::connect(look, &QTimer::timeout, [look, &title] {
        QWidget* modal = QApplication::activeModalWidget();
        // No time limit: the timer keeps polling until a visible modal widget exists.
        if (!modal || !modal->isVisible()) return;
        look->stop();
        // deleteLater, because the timer is still inside its own timeout signal here.
        look->deleteLater();
        title = modal->windowTitle();
        // Closing the box lets the blocked call that opened it return, and the test goes on to its
        // comparison.
        modal->close();
    });
    look->start();
}

// The title and text of the next modal box to come up; closes it.
void TakeTitleAndTextOfNextModal(QString& title, QString& text) {
    auto* look = new QTimer;
    look->setInterval(10);
    QObject::connect(look, &QTimer::timeout, [look, &title, &text] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        look->stop();
        look->deleteLater();
        title = modal->windowTitle();
        // A platform box keeps its text in text(), the program's FormMessage in its label; any
        // other modal window leaves text untouched.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) text = box->text();
        if (auto* form = qobject_cast<FormMessage*>(modal)) text = form->messageLabel->text();
        modal->close();
    });
    look->start();
}

}  // namespace

// Names are the file system's bytes, UTF-8: wherever the program puts one in a title or a row it
// reads as on disk, never as Windows-1252 ("GrÃ¼ÃŸe Ã±.txt").
class ShownNamesTest : public testing::ProgramWindowsTest<QtUi> {
    Q_OBJECT

  private slots:
    void init() { MakeWindows(); }
    void cleanup() { DropWindows(); }

    // Each row pairs a window with its exact title: the arrow prefix comes from the caller, while
    // the log viewer's title is expected as the arrow, two spaces, FolderFileBase and ".log", for
    // example "--->  Grüße ñ.txt.log".
    void titlesShowTheName_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::newRow("Yes/No/Cancel box") << "Yes/No/Cancel box"
                                           << "---> " + NameShown;
        QTest::newRow("info box") << "info box"
                                  << "---> " + NameShown;
        QTest::newRow("password dialog") << "password dialog" << NameShown;
        QTest::newRow("log viewer") << "log viewer"
                                    << "--->  " + NameShown + ".log";
        QTest::newRow("Private Folder window") << "Private Folder window" << NameShown;
    }
    void titlesShowTheName() {
        QFETCH(QString, window);
        QFETCH(QString, title);
        QString shown;
        // The Private Folder window is not modal, so its title is read straight after setting the
        // caption instead of through the timer.
        if (window == "Private Folder window") {
            ProcessOf(state).FoldersFormActive = true;
            windows->folders.Open();
            windows->folders.SetFolderWindowCaption(NameOnDisk);
            shown = windows->folders.Window()->windowTitle();
        } else {
            // Armed once before whichever of the four calls below runs, since each blocks until
            // its box is closed.
            TakeTitleOfNextModal(shown);
            if (window == "Yes/No/Cancel box") {
                AskYesNoCancelBox("---> " + NameOnDisk, "Error: Input File = Output File !");
            } else if (window == "info box") {
                ui->ShowInfoBox("---> " + NameOnDisk, "Error: Input File = Output File !", true);
            } else if (window == "password dialog") {
                DialogOf(state).DialogCaption = NameOnDisk;
                windows->wiring.ShowPasswordDialog(state, *ui);
            } else if (window == "log viewer") {
                KeysOf(state).FolderFileBase = NameOnDisk;
                ShowLogForm(state, *ui, {"NEW FOLDER " + NameOnDisk});
            }
        }
        QCOMPARE(shown, title);
    }

    // Names that would mislead as they are show what they hold: a line break, an override of the
    // writing direction, an invisible character, written out wherever a name is shown or asked
    // about; a row is one name.
    void misleadingNamesShowWhatTheyHold_data() {
        // Each name is given as raw bytes with the form it must take, the misleading character
        // written as its code point in angle brackets and the rest left as is.
        QTest::addColumn<QString>("place");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        const struct {
            const char* name;
            const char* shown;
        } names[] = {{"two\nlines.txt", "two<U+000A>lines.txt"},
                     {"invoice\xE2\x80\xAEtxt.exe", "invoice<U+202E>txt.exe"},
                     {"zero\xE2\x80\x8Bwidth.txt", "zero<U+200B>width.txt"}};
        // Six places times three names make eighteen rows.
        for (const char* place : {"dropped-file row", "file list row", "title", "Private Folder title",
                                  "overwrite question", "message form"})
            for (const auto& n : names)
                QTest::newRow((std::string(place) + ", " + n.shown).c_str())
                    << place << QByteArray(n.name) << QString(n.shown);
    }
    void misleadingNamesShowWhatTheyHold() {
        QFETCH(QString, place);
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        const std::string onDisk = name.toStdString();
        if (place == "dropped-file row") {
            // The first entry is left empty and the count is 2; the test expects the choice to
            // list the two paths after it, with the misleading one first.
            ListsOf(state).SelectedFiles = {"", "/home/anna/" + onDisk, "/home/anna/b.txt"};
            ListsOf(state).SelectedFileCount = 2;
            DroppedFilesChoice choice(state);
            QCOMPARE(choice.fileList->count(), 2);
            QCOMPARE(choice.fileList->item(0)->text(), "/home/anna/" + shown);
        } else if (place == "file list row") {
            // The file list reads the work folder itself, so real files are made, their names
            // passed through QFile::decodeName so the bytes on disk are the bytes given.
            const std::string folder = home->home.Path("names");
            QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
            for (const std::string& file : {onDisk, std::string("b.txt")}) {
                QFile made(QFile::decodeName(QByteArray::fromStdString(folder + "/" + file)));
                QVERIFY(made.open(QIODevice::WriteOnly));
            }
            ListsOf(state).SingleSelection = true;
            DialogOf(state).WorkFolder = folder + "/";
            FileSelectionList list(state, *ui, windows->encryption, [](FileSelectionAction) {});
            list.show();
            list.ListWorkFolderFiles();
            // QTRY lets the listing fill in over events; rows are compared trimmed, and the test
            // expects b.txt in the first row.
            QTRY_COMPARE(list.fileList->count(), 2);
            QCOMPARE(list.fileList->item(0)->text().trimmed(), QString("b.txt"));
            QCOMPARE(list.fileList->item(1)->text().trimmed(), shown);
        } else if (place == "title" || place == "overwrite question" || place == "message form") {
            QString title, text;
            TakeTitleAndTextOfNextModal(title, text);
            if (place == "title") {
                AskYesNoCancelBox("---> " + onDisk, "Error: Input File = Output File !");
                QCOMPARE(title, "---> " + shown);
            } else if (place == "overwrite question") {
                AskYesNoCancelBox("Confirm File Overwrite",
                                  "Replace file:\n" + DescribeArchivedFile(onDisk, 0));
                QVERIFY2(text.startsWith("Replace file:\n" + shown + " "), qPrintable(text));
            } else {
                // The text is built with VisibleName, so this checks that the message form keeps
                // the written-out form in its label.
                ShowMessage(state, *ui, "\n\n" + VisibleName(onDisk) + " ALREADY EXISTS.");
                QVERIFY2(text.contains("\n\n" + shown + " ALREADY EXISTS."), qPrintable(text));
            }
        } else {
            // As in the title test, the Private Folder window is opened directly and its title
            // read after setting the caption.
            ProcessOf(state).FoldersFormActive = true;
            windows->folders.Open();
            windows->folders.SetFolderWindowCaption(onDisk);
            QCOMPARE(windows->folders.Window()->windowTitle(), shown);
        }
    }

    // A name that is not UTF-8 shows through Windows-1252 just like the UTF-8 name it resembles:
    // the question that names it marks it, as a list row does; a UTF-8 name stays as it is.
    void aNameThatIsNotUtf8IsMarkedInAQuestion_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        // Both names show as café.txt followed by four spaces; only the one whose byte is not
        // valid UTF-8 carries the marker before the spaces.
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9.txt") << QString::fromUtf8("caf\u00E9.txt    ");
        QTest::newRow("not UTF-8") << QByteArray("caf\xE9.txt")
                                   << QString::fromUtf8("caf\u00E9.txt <not UTF-8>    ");
    }
    void aNameThatIsNotUtf8IsMarkedInAQuestion() {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QString title, text;
        TakeTitleAndTextOfNextModal(title, text);
        // The question's text must start with the shown form, so a marker missing from the
        // question fails even where a list row would carry it.
        AskYesNoCancelBox("Confirm File Overwrite",
                          "Replace file:\n" + DescribeArchivedFile(name.toStdString(), 0));
        QVERIFY2(text.startsWith("Replace file:\n" + shown), qPrintable(text));
    }

    void droppedFilesShowTheirNames() {
        // One dropped file after the empty first entry; its row must be the whole path with the
        // name decoded, not read byte by byte.
        ListsOf(state).SelectedFiles = {"", "/home/anna/" + NameOnDisk};
        ListsOf(state).SelectedFileCount = 1;
        DroppedFilesChoice choice(state);
        QCOMPARE(choice.fileList->item(0)->text(), "/home/anna/" + NameShown);
    }
};

QTEST_MAIN(ShownNamesTest)
#include "shown_names_test.moc"
