#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <string>

#include "ProgramWindowsFixture.h"
#include "core/StateParts.h"
#include "core/forms/QtUi.h"
#include "core/forms/QuestionBox.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "fileenc/forms/DroppedFilesChoice.h"
#include "folder/forms/FolderWindows.h"
#include "folder/forms/FormFolders.h"
#include "folder/forms/FormShowLog.h"

using namespace dorvane;

namespace {

// Grüße ñ.txt as the file system gives it: UTF-8 bytes.
const std::string NameOnDisk =
    "Gr\xC3\xBC\xC3\x9F"
    "e \xC3\xB1.txt";
const QString NameShown = QString::fromUtf8("Gr\u00FC\u00DFe \u00F1.txt");

// The title of the next modal window to come up; closes it.
void TakeTitleOfNextModal(QString& title) {
    auto* look = new QTimer;
    look->setInterval(10);
    QObject::connect(look, &QTimer::timeout, [look, &title] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        look->stop();
        look->deleteLater();
        title = modal->windowTitle();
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
        if (window == "Private Folder window") {
            ProcessOf(state).FoldersFormActive = -1;
            windows->folders.Open();
            windows->folders.SetFolderWindowCaption(NameOnDisk);
            shown = windows->folders.Window()->windowTitle();
        } else {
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

    void droppedFilesShowTheirNames() {
        ListsOf(state).SelectedFiles = {"", "/home/anna/" + NameOnDisk};
        ListsOf(state).SelectedFileCount = 1;
        DroppedFilesChoice choice(state);
        QCOMPARE(choice.fileList->item(0)->text(), "/home/anna/" + NameShown);
    }
};

QTEST_MAIN(ShownNamesTest)
#include "shown_names_test.moc"
