/*
 * Checks the tray icon and its menu on top of the shared ShellWindowsTest fixture. There,
 * MakeWindows builds the windows and trayRecord records what the tray icon is told: its tip, its
 * menu, whether it is shown, and its popup and remove events. Slots reach the tray only after
 * StartInTray, which switches the settings to tray mode and asks the controller for a tray. Other
 * slots mark the notification area as missing to check that the controller falls back to the main
 * window, or takes a tray that appears later. Wiring callbacks count the windows that would open,
 * and the ScriptedUi answers and records messages.
 */
#include <QAction>
#include <QMenu>
#include <QtTest>
#include <memory>

#include "SetupFixture.h"
#include "ShellWindows.h"
#include "core/LongWork.h"
#include "core/StateParts.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Look.h"
#include "core/state/Memory.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "shell/forms/FormAbout.h"
#include "shell/forms/FormMain.h"
#include "shell/forms/FormTrayIcon.h"
#include "shell/forms/MemoryClock.h"
#include "shell/forms/SetupMenu.h"
#include "shell/forms/TrayController.h"

using namespace dorvane;

class FormTrayIconTest : public testing::ShellWindowsTest {
    Q_OBJECT

    FormTrayIcon& Tray() { return *tray->Tray(); }

    // Starts in tray mode as the start-up does when the setting is on.
    void StartInTray() {
        // Both the saved setting and the live mode are switched on, as they would be at start-up.
        SettingsOf(state).StayOnTray = true;
        LookOf(state).TrayModeActive = true;
        tray->StartInTray(0, 10);
        // The tray window exists only once StartInTray has taken a tray, and Tray() dereferences
        // it.
        QVERIFY(tray->Tray());
    }

  private slots:
    void init() { MakeWindows(); }
    void cleanup() {
        DropWindows();
        // Puts Qt's quit rule back, so that each slot starts with the program ending when its last
        // window closes.
        QApplication::setQuitOnLastWindowClosed(true);
    }

    void menuTreeMirrorsTheMainMenusWithoutAccelerators() {
        StartInTray();
        QCOMPARE(trayRecord->tip, QString("Dorvane: Privacy Management Tools"));
        QVERIFY(trayRecord->shown);
        QCOMPARE(trayRecord->menu, Tray().trayMenu);
        QCOMPARE(Tray().windowTitle(), QString());
        QVERIFY(!Tray().isVisible());
        // MenuTree writes one ". " per nesting level and "-" for the separator. The expected
        // captions carry no & markers.
        QCOMPARE(testing::MenuTree(Tray().trayMenu),
                 (QStringList{"Password Memo",
                              ". Open memo",
                              ". Change password of memo",
                              ". Erase memo",
                              "File Encryption and Wiping",
                              "Private Folder",
                              ". Open",
                              ". Menu",
                              "Dorvane memory",
                              ". Clear",
                              ". Status",
                              "Setup",
                              ". Advanced",
                              ". . Automatic shutdown",
                              ". . . Off",
                              ". . . On",
                              ". . Encryption standard",
                              ". . . Normal  (v4.x)",
                              ". . . Strong  (default)",
                              ". . Erasing standard",
                              ". . . Off",
                              ". . . Regular (3 cycles)",
                              ". . . Strong  (6 cycles)",
                              ". . . Extra    (9 cycles)",
                              ". . Memory clearing timer",
                              ". . Private Folder log file",
                              ". . . Off",
                              ". . . On",
                              ". . Private Folder old files",
                              ". . . One copy",
                              ". . . Five copies (default)",
                              ". . . Ten copies (safest)",
                              ". . Read-only Private Folder",
                              ". . . Off",
                              ". . . On",
                              ". . Reset",
                              ". Background",
                              ". Mask password",
                              ". Private Folder location",
                              ". . Private Folder default disk drive",
                              ". . Private Folder encrypted files location",
                              ". Stay on tray",
                              ". Help",
                              "About",
                              "?",
                              "-",
                              "Exit"}));
        QVERIFY(Tray().openFolderItem->isEnabled());
        QVERIFY(Tray().folderMenuItem->isEnabled());
    }

    void leftAndRightClicksOpenTheMenuAndNothingElseDoes() {
        StartInTray();
        trayRecord->events.clear();
        // Double, middle and other clicks record nothing.
        Tray().Icon().Clicked(TrayClick::DoubleClick);
        Tray().Icon().Clicked(TrayClick::Middle);
        Tray().Icon().Clicked(TrayClick::Other);
        QVERIFY(trayRecord->events.empty());
        Tray().Icon().Clicked(TrayClick::Trigger);
        Tray().Icon().Clicked(TrayClick::Context);
        // Only the trigger and context clicks record a popup, each one showing the tray menu.
        QCOMPARE(trayRecord->events, (std::vector<std::string>{"popup 0", "popup 1"}));
        QCOMPARE(trayRecord->menu, Tray().trayMenu);
    }

    void openingTheMenuSetsItsMarksAndTheClearItem() {
        StartInTray();
        SettingsOf(state).ReadOnlyFolder = true;
        SettingsOf(state).MaskPasswords = false;
        MemoryOf(state).RememberedFilePassword = "f";
        // The refresh runs on aboutToShow, so the signal is emitted by hand instead of opening the
        // menu.
        emit Tray().trayMenu->aboutToShow();
        SetupMenu& m = *Tray().Setup;
        QVERIFY(m.readOnlyFolderItems[1]->isChecked() && !m.readOnlyFolderItems[0]->isChecked());
        QVERIFY(!m.maskPasswordItem->isChecked());
        QVERIFY(m.stayOnTrayItem->isChecked());
        // A remembered file password enables the clear item.
        QVERIFY(Tray().clearMemoryItem->isEnabled());
        QVERIFY(memory->Timer().isActive());

        // A Reset made with read-only on: the next opening shows only "Off" marked.
        ui->messageAnswers = {Answer::Yes};
        m.resetItem->trigger();
        emit Tray().trayMenu->aboutToShow();
        QVERIFY(m.readOnlyFolderItems[0]->isChecked() && !m.readOnlyFolderItems[1]->isChecked());
        QVERIFY(!home->Saved().ReadOnlyFolder);

        // Clearing from the tray shows the same message as the main window's clear button.
        Tray().clearMemoryItem->trigger();
        QCOMPARE(ui->messages.back(), std::string("\n\nDorvane MEMORY HAS BEEN CLEARED !"));
        QVERIFY(MemoryOf(state).RememberedFilePassword.empty());
        emit Tray().trayMenu->aboutToShow();
        QVERIFY(!Tray().clearMemoryItem->isEnabled());
    }

    void longWorkLocksTheFiveItemsButNotExit() {
        StartInTray();
        int opened = 0;
        wiring->OpenEncryption = [&] { ++opened; };
        emit Tray().trayMenu->aboutToShow();
        const QList<QAction*> five{Tray().fileEncryptionItem, Tray().privateFolderMenu->menuAction(),
                                   Tray().memoMenu->menuAction(), Tray().memoryMenu->menuAction(),
                                   Tray().setupMenu->menuAction()};
        for (QAction* item : five) QVERIFY2(item->isEnabled(), qPrintable(item->text()));

        // Opening file encryption disables the five working entries until EnableTrayMenus is
        // called. About and Exit stay enabled.
        Tray().fileEncryptionItem->trigger();
        QCOMPARE(opened, 1);
        QVERIFY(ProcessOf(state).EncryptionFormActive);
        QCOMPARE(DialogOf(state).BrowseFolder, SettingsOf(state).PrivateFolderDrive);
        for (QAction* item : five) QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
        QVERIFY(Tray().exitItem->isEnabled());
        QVERIFY(Tray().aboutItem->isEnabled());
        EnableTrayMenus(state, Tray());
        for (QAction* item : five) QVERIFY2(item->isEnabled(), qPrintable(item->text()));
    }

    void folderEntriesAreRefusedWhileAFolderIsOpen() {
        StartInTray();
        int encryption = 0, folders = 0;
        wiring->OpenEncryption = [&] { ++encryption; };
        wiring->OpenFolders = [&] { ++folders; };
        // A non-empty open-folder name makes all three entries refuse with the same warning box.
        ProcessOf(state).OpenFolderFileBase = "(abcdefgh)";
        Tray().OnFileEncryptionClicked();
        Tray().OnPrivateFolderClicked(true);
        Tray().OnPrivateFolderClicked(false);
        QCOMPARE(encryption + folders, 0);
        QCOMPARE(ui->infoBoxes,
                 std::vector<std::string>(3, "Private Folder Warning|A folder is open already !"));

        // While the file encryption window is up, the Private Folder entries do nothing at all.
        ProcessOf(state).OpenFolderFileBase.clear();
        ProcessOf(state).EncryptionFormActive = true;
        // While encryption is up, the folder entry refuses silently, with no box and no window.
        Tray().OnPrivateFolderClicked(true);
        QCOMPARE(folders, 0);
        ProcessOf(state).EncryptionFormActive = false;
        Tray().OnPrivateFolderClicked(true);
        QCOMPARE(folders, 1);
        // Opening folders from the tray sets AutoOpenRequest, which the main window's own entry
        // leaves off.
        QVERIFY(ProcessOf(state).AutoOpenRequest);
        QVERIFY(ProcessOf(state).FoldersFormActive);
        QCOMPARE(DialogOf(state).PasswordKind, 2);
        // ... and the other way round.
        Tray().OnFileEncryptionClicked();
        QCOMPARE(encryption, 0);
        QCOMPARE(ui->infoBoxes.size(), std::size_t{3});
    }

    void exitIsRefusedDuringLongWork() {
        StartInTray();
        int beeps = ui->beeps;
        {
            // The LongWork object marks the long work for as long as it is in scope.
            LongWork archive(state);
            emit Tray().trayMenu->aboutToShow();
            QVERIFY(!Tray().exitItem->isEnabled());
            // During long work, Exit only beeps, and the tray icon stays shown.
            QVERIFY(!testing::EndsProgram([&] { Tray().OnExitClicked(); }));
            QCOMPARE(ui->beeps, beeps + 1);
            QVERIFY(trayRecord->shown);
        }
        // Once the LongWork object is gone, the next opening enables Exit again.
        emit Tray().trayMenu->aboutToShow();
        QVERIFY(Tray().exitItem->isEnabled());
    }

    void exitWarnsAboutAnOpenFolderRemovesTheIconAndClosesOtherInstances() {
        StartInTray();
        QStringList closeRequests;
        bool iconGoneBeforeClose = false;
        // Checks whether the icon was already hidden at the moment the other instances are asked
        // to close.
        wiring->CloseOtherInstances = [&](const QString& text) {
            closeRequests << text;
            iconGoneBeforeClose = !trayRecord->shown;
        };
        int foldersUnloaded = 0;
        wiring->UnloadFolders = [&] { ++foldersUnloaded; };
        ProcessOf(state).OpenFolderFileBase = "(abcdefgh)";
        ProcessOf(state).FoldersFormActive = true;
        // Exit warns about the open folder, unloads the folders window once and removes the tray
        // icon. Only then does it ask the other instances to close.
        QVERIFY(testing::EndsProgram([&] { Tray().exitItem->trigger(); }));
        QCOMPARE(ui->messages,
                 std::vector<std::string>{"\nWARNING:  YOU HAVE LEFT THE FOLDER OPEN !\n\n"
                                          "THE NEXT SESSION DO NOT FORGET TO CLOSE THE FOLDER !"});
        QCOMPARE(foldersUnloaded, 1);
        QCOMPARE(closeRequests, QStringList{"Dorvane"});
        QVERIFY(iconGoneBeforeClose);
        QCOMPARE(trayRecord->events.back(), std::string("remove"));
        // The tray window is still enabled after exiting.
        QVERIFY(Tray().isEnabled());
    }

    void withoutANotificationAreaTheMainWindowComesAtOnce() {
        // With no notification area, StartInTray returns false and turns tray mode off. The
        // StayOnTray setting is kept.
        trayRecord->available = false;
        SettingsOf(state).StayOnTray = true;
        LookOf(state).TrayModeActive = true;
        // At once: tray mode is off before any event runs, so the start-up shows the main window.
        QVERIFY(!tray->StartInTray(200, 20));
        QVERIFY(!LookOf(state).TrayModeActive);
        QVERIFY(SettingsOf(state).StayOnTray);
        QVERIFY(!tray->Tray());
        form->show();
        // No tray shows up later either, so the main window stays visible.
        QTest::qWait(300);
        QVERIFY(form->isVisible());
        QVERIFY(!tray->Tray());
    }

    void aTrayThatAppearsDuringTheWaitIsTaken() {
        trayRecord->available = false;
        SettingsOf(state).StayOnTray = true;
        LookOf(state).TrayModeActive = true;
        QVERIFY(!tray->StartInTray(5000, 20));
        form->show();
        QTest::qWait(60);
        // The area appears during the wait, so the controller takes it, hides the main window and
        // turns tray mode back on.
        trayRecord->available = true;
        QTRY_VERIFY_WITH_TIMEOUT(tray->Tray() != nullptr, 2000);
        QVERIFY(trayRecord->shown);
        QVERIFY(!form->isVisible());
        QVERIFY(LookOf(state).TrayModeActive);
    }

    void aTrayThatAppearsWhileTheUserIsBusyIsLeftAlone() {
        trayRecord->available = false;
        SettingsOf(state).StayOnTray = true;
        LookOf(state).TrayModeActive = true;
        QVERIFY(!tray->StartInTray(200, 20));
        form->hide();  // the main window hides itself around its dialogs
        trayRecord->available = true;
        // A tray that appears while the main window is hidden is not taken, and tray mode stays
        // off.
        QTest::qWait(300);
        QVERIFY(!tray->Tray());
        QVERIFY(!LookOf(state).TrayModeActive);
    }

    void stayOnTrayWithoutANotificationAreaIsRefused() {
        trayRecord->available = false;
        form->show();
        // Reads the settings file before the attempt, to show that the refused choice writes
        // nothing.
        const std::string settingsBefore =
            testing::TempHome::ReadFile(PathsOf(state).WinDir + "/Dorvane.ini");
        form->Setup->stayOnTrayItem->trigger();
        QCOMPARE(ui->messages, std::vector<std::string>{"\n\nSORRY: THIS DESKTOP HAS NO SYSTEM TRAY !"});
        QVERIFY(!SettingsOf(state).StayOnTray);
        QVERIFY(!LookOf(state).TrayModeActive);
        QCOMPARE(testing::TempHome::ReadFile(PathsOf(state).WinDir + "/Dorvane.ini"), settingsBefore);
        // No autostart file is created, and the tray icon receives no events.
        QVERIFY(!PathExists(AutostartFilePath()));
        QVERIFY(trayRecord->events.empty());
        QVERIFY(form->isVisible());
        QVERIFY(!form->Setup->stayOnTrayItem->isChecked());
    }

    void closingADialogOpenedFromTheTrayDoesNotEndTheProgram() {
        // Set on purpose, so the program would quit as soon as its last window closed.
        QApplication::setQuitOnLastWindowClosed(true);
        StartInTray();
        // Queued so the About dialog runs inside the exec loop below.
        QTimer::singleShot(0, this, [this] {
            // Waits for the modal window to appear, checks that it is the About dialog and closes
            // it.
            testing::WhenModal([](QWidget* modal) {
                QVERIFY(qobject_cast<FormAbout*>(modal));
                modal->close();
            });
            Tray().aboutItem->trigger();
            // Had the program quit with its last window, the loop would have ended with 0 by now.
            QTimer::singleShot(200, [] { QCoreApplication::exit(7); });
        });
        QCOMPARE(QCoreApplication::exec(), 7);
    }
};

QTEST_MAIN(FormTrayIconTest)
#include "form_tray_icon_test.moc"
