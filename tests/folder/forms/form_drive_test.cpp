/*
 * Tests the dialog that picks the Private Folder default drive. Each test gets a fresh State, a
 * temporary home with two created folders, and a ScriptedUi that records messages and info boxes
 * instead of showing them. The tests then drive the form through its combo box and its OK and
 * Cancel handlers. They check that the saved drive is preselected, that OK stores the chosen drive
 * in state.Settings.PrivateFolderDrive and accepts, that Cancel and a failing drive keep the old
 * value, that a saved drive that is not offered falls back to the first entry, and that
 * ShowDriveChooser lists the home folder first.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "core/State.h"
#include "folder/forms/FormDrive.h"
#include "platform/DataDirs.h"
#include "support/ModalWindows.h"
#include "support/ScriptedUi.h"
#include "support/TempHome.h"

using namespace dorvane;

class FormDriveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home;
    State state;
    std::unique_ptr<testing::ScriptedUi> ui;
    // Both end in "/" because each is offered as a drive and compared as a string with
    // PrivateFolderDrive.
    std::string first, second;

    // Returns the combo box texts in the order the form offers them.
    QStringList Offered(const FormDrive& form) {
        QStringList items;
        for (int i = 0; i < form.driveBox->count(); ++i) items << form.driveBox->itemText(i);
        return items;
    }

  private slots:
    // Runs before every test, so each one starts from a default State whose only path set is
    // WinDir, and from two folders that exist on disk.
    void init() {
        home = std::make_unique<testing::TempHome>();
        state = State();
        state.Paths.WinDir = WinDir();
        ui = std::make_unique<testing::ScriptedUi>();
        first = home->Path("first") + "/";
        second = home->Path("second") + "/";
        QDir().mkpath(QString::fromStdString(first));
        QDir().mkpath(QString::fromStdString(second));
    }
    // Destroys the scripted UI first, then the temporary home with everything in it.
    void cleanup() {
        ui.reset();
        home.reset();
    }

    void opensOnTheSavedDriveAndOkTakesTheChosenOne() {
        state.Settings.PrivateFolderDrive = second;
        FormDrive form(state, *ui, {first, second});
        QCOMPARE(form.promptLabel->text(), QString("Select Private Folder default disk drive"));
        QCOMPARE(Offered(form), (QStringList{QString::fromStdString(first), QString::fromStdString(second)}));
        // Index 1 because the saved drive equals second, the second entry passed in.
        QCOMPARE(form.driveBox->currentIndex(), 1);
        // The saved drive was offered, so no "Device unavailable" box appears.
        QVERIFY(ui->infoBoxes.empty());
        // The form is shown so that the later isVisible check proves OK hid it.
        form.show();
        form.driveBox->setCurrentIndex(0);
        form.OnOkClicked();
        QCOMPARE(state.Settings.PrivateFolderDrive, first);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(!form.isVisible());
    }

    void cancelKeepsTheDrive() {
        state.Settings.PrivateFolderDrive = second;
        FormDrive form(state, *ui, {first, second});
        form.show();
        form.driveBox->setCurrentIndex(0);
        form.OnCancelClicked();
        QCOMPARE(state.Settings.PrivateFolderDrive, second);
        // Cancel changes nothing and reports nothing, even though another entry was chosen.
        QVERIFY(ui->messages.empty());
    }

    void aDriveThatCannotBeWrittenKeepsThePreviousOne() {
        state.Settings.PrivateFolderDrive = first;
        // This folder is never created, so choosing it makes OK report the error text below and
        // leaves the setting at first.
        const std::string gone = home->Path("gone") + "/";
        FormDrive form(state, *ui, {first, gone});
        form.driveBox->setCurrentIndex(1);
        form.OnOkClicked();
        QCOMPARE(state.Settings.PrivateFolderDrive, first);
        QCOMPARE(ui->messages,
                 std::vector<std::string>{"\n\nERROR:  DISK NOT READY !\nNO SUCH FILE OR DIRECTORY !"});
    }

    void aSavedDriveNotOfferedFallsBackToTheFirstOnce() {
        // This path is not among the offered drives. The constructor therefore selects index 0,
        // writes first into the setting and shows one info box. The later Cancel does not bring
        // the old path back.
        state.Settings.PrivateFolderDrive = "/media/gone/";
        FormDrive form(state, *ui, {first, second});
        QCOMPARE(form.driveBox->currentIndex(), 0);
        QCOMPARE(state.Settings.PrivateFolderDrive, first);
        QCOMPARE(ui->infoBoxes, std::vector<std::string>{"|Device unavailable"});
        form.OnCancelClicked();
        QCOMPARE(state.Settings.PrivateFolderDrive, first);
    }

    void theMachinesChooserOffersTheHomeFolderFirst() {
        const std::string homeFolder = HomeDir();
        state.Settings.PrivateFolderDrive = homeFolder;
        QStringList offered;
        // WhenModal runs this callback once the chooser is shown modally. The callback reads the
        // offered entries and cancels, so ShowDriveChooser can return.
        testing::WhenModal([&](QWidget* modal) {
            auto* form = qobject_cast<FormDrive*>(modal);
            QVERIFY(form);
            for (int i = 0; i < form->driveBox->count(); ++i) offered << form->driveBox->itemText(i);
            form->OnCancelClicked();
        });
        ShowDriveChooser(state, *ui);
        QVERIFY(!offered.isEmpty());
        QCOMPARE(offered.front(), QString::fromStdString(homeFolder));
        QVERIFY(ui->infoBoxes.empty());
    }
};

QTEST_MAIN(FormDriveTest)
#include "form_drive_test.moc"
