/*
 * Tests the Private Folder window as entered from the tray icon and from the main window, wired by
 * the program's own wiring, with a scripted UI that counts beeps and records messages. Each test
 * gets fresh windows with the main window loaded, swaps one command (the folder's file command or
 * the password dialog) for a lambda that records what it was asked, triggers a menu item, then
 * checks which items are locked and which windows are visible. Closing the folder window must undo
 * the locks and show or keep hidden the main window by where the folder was entered from.
 */
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "ProgramWindowsFixture.h"
#include "core/LongWork.h"
#include "core/StateParts.h"
#include "core/forms/PictureButton.h"
#include "core/forms/Wiring.h"
#include "core/state/DialogExchange.h"
#include "core/state/Look.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/forms/FolderWindows.h"
#include "folder/forms/FormFolders.h"
#include "shell/forms/FormMain.h"
#include "shell/forms/FormTrayIcon.h"
#include "shell/forms/TrayController.h"

using namespace dorvane;

// The Private Folder window entered from the tray and the main window, wired to them by the
// program's own wiring.
class FolderEntryTest : public testing::ProgramWindowsTest<testing::ScriptedUi> {
    Q_OBJECT

  private slots:
    void init() {
        MakeWindows();
        windows->main.LoadWindow();
    }
    void cleanup() {
        DropWindows();
        // Qt's default is true; setting it back here keeps whatever a test changed from reaching
        // the next test.
        QApplication::setQuitOnLastWindowClosed(true);
    }

    void trayOpenLocksFiveItemsAndExitBeepsDuringAClose() {
        SettingsOf(state).StayOnTray = true;
        LookOf(state).TrayModeActive = true;
        windows->tray.StartInTray(0, 10);
        FormTrayIcon* t = windows->tray.Tray();
        QVERIFY(t);
        int opens = 0;
        bool exitRefused = false;
        // Only OpenFolder is counted, so any other command sent here leaves opens at zero.
        windows->folders.FileCommand = [&](State& st, Ui&, FolderUi&, FolderFileCommand command) {
            if (command != FolderFileCommand::OpenFolder) return;
            ++opens;
            // A close under way: the tray's Exit is refused with a beep, the window stays.
            const LongWork work(st);
            const int beeps = ui->beeps;
            t->OnExitClicked();
            // Refused means exactly one beep was added and the folder window still exists.
            exitRefused = ui->beeps == beeps + 1 && windows->folders.Window() != nullptr;
        };
        t->openFolderItem->trigger();
        // QTRY lets events run until the command has been called once.
        QTRY_COMPARE(opens, 1);
        QVERIFY(exitRefused);
        FormFolders* window = windows->folders.Window();
        QVERIFY(window && window->isVisible());
        // The tray window itself stays usable: only its five items are locked.
        QVERIFY(t->isEnabled());
        for (QAction* item :
             {t->fileEncryptionItem, t->privateFolderMenu->menuAction(), t->memoMenu->menuAction(),
              t->memoryMenu->menuAction(), t->setupMenu->menuAction()})
            QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
        QVERIFY(t->exitItem->isEnabled());
        QVERIFY(ProcessOf(state).FoldersFormActive);

        // Closing the window clears FoldersFormActive and re-enables the Private Folder menu at
        // once; the main window stays hidden because the folder was entered from the tray.
        window->close();
        QVERIFY(!ProcessOf(state).FoldersFormActive);
        QVERIFY(t->privateFolderMenu->menuAction()->isEnabled());
        QVERIFY(!windows->main.isVisible());
        // The window object goes away later than the close, hence the wait.
        QTRY_VERIFY(!windows->folders.Window());
    }

    // Six ways into password-guarded commands (menu, toolbar, backup and log-file items) must each
    // ask exactly one password with the expected caption, and the folder window must stay up after
    // the cancel.
    void theWindowsItemsReachTheirCommands() {
        QStringList asked;
        // Every password the commands ask for is cancelled; the caption says which command asked.
        windows->wiring.ShowPasswordDialog = [&](State& st, Ui&) {
            asked << QString::fromStdString(DialogOf(st).DialogCaption);
            // False stands for the user cancelling, so no command goes past its password.
            return false;
        };
        windows->main.show();
        windows->main.privateFolderItem->trigger();
        FormFolders* w = windows->folders.Window();
        QVERIFY(w && w->isVisible());

        struct Case {
            std::function<void()> choose;
            const char* asks;
        };
        const std::vector<Case> cases = {
            {[w] { w->OpenManager->trigger(); }, "Open password manager"},
            {[w] { emit w->ToolbarButton(FolderPicture::PasswordManager)->clicked(); },
             "Open password manager"},
            {[w] { w->BackupItem(FolderBackupCommand::Make)->trigger(); }, "Make Private Folder Backup"},
            {[w] { w->BackupItem(FolderBackupCommand::Restore)->trigger(); },
             "Restore Private Folder Backup"},
            {[w] { w->LogFileItem(FolderLogFileCommand::Delete)->trigger(); }, "Log File Management"},
            {[w] { w->LogFileItem(FolderLogFileCommand::Show)->trigger(); }, "Log File Management"},
        };
        for (const Case& c : cases) {
            // Cleared per case, so each comparison sees only what that one trigger asked.
            asked.clear();
            c.choose();
            QCOMPARE(asked, QStringList{c.asks});
            QVERIFY(w->isVisible());
        }
        // Erasing the password manager when there is none says so, and asks nothing.
        asked.clear();
        ui->messages.clear();
        // With no password manager data there is nothing to erase, so only a warning message comes
        // and no password is asked.
        w->RemoveSettings->trigger();
        QVERIFY(asked.empty());
        QCOMPARE(ui->messages, std::vector<std::string>{"\n\nWARNING:  PASSWORD MANAGER DATA DON'T EXIST !"});

        // Entered from the main window, the folder leaves it on screen once closed.
        w->close();
        QVERIFY(windows->main.isVisible());
        QTRY_VERIFY(!windows->folders.Window());
    }
};

QTEST_MAIN(FolderEntryTest)
#include "folder_entry_test.moc"
