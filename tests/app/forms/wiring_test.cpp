/*
 * Tests how the program's wiring joins the Password Memo windows to the main window and the tray.
 * Opening the memo from the tray disables five tray items and hides the main window. Opening it a
 * second time brings back the same window, and closing it restores the items exactly. Other tests
 * cover forgetting a refused password and naming every empty wiring entry. Each test gets fresh
 * windows from the fixture and a password dialog replaced by one that counts its calls and
 * supplies the memo password.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ProgramWindowsFixture.h"
#include "core/StateParts.h"
#include "core/forms/Wiring.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "passwords/KeyMaterial.h"
#include "passwords/forms/FormMemo.h"
#include "shell/forms/FormMain.h"
#include "shell/forms/FormTrayIcon.h"
#include "shell/forms/TrayController.h"

using namespace dorvane;

// The Password Memo's windows and the shell's main and tray windows, wired to each other by the
// program's own wiring.
class WiringTest : public testing::ProgramWindowsTest<testing::ScriptedUi> {
    Q_OBJECT

    int passwordDialogs = 0;

    // The file encryption item and the menu actions of four submenus; a submenu is reached through
    // its menuAction, so one action stands for each submenu.
    QList<QAction*> LockableItems() {
        FormTrayIcon& t = *windows->tray.Tray();
        return {t.fileEncryptionItem, t.privateFolderMenu->menuAction(), t.memoMenu->menuAction(),
                t.memoryMenu->menuAction(), t.setupMenu->menuAction()};
    }
    // The five items, enabled or not, as one text per item.
    QStringList LockState() {
        // Each entry joins the item text with " on" or " off", so two states compare as plain
        // lists.
        QStringList items;
        for (QAction* item : LockableItems()) items << item->text() + (item->isEnabled() ? " on" : " off");
        return items;
    }

  private slots:
    // The memo file is written and the main window loaded before the password dialog is replaced;
    // passwordDialogs restarts at 0 for each test.
    void init() {
        MakeWindows();
        WriteMemoFile();
        windows->main.LoadWindow();
        passwordDialogs = 0;
        // A password dialog that answers the memo's password at once.
        windows->wiring.ShowPasswordDialog = [this](State& st, Ui&) {
            ++passwordDialogs;
            // Puts the memo password in the keys, so the memo opens without asking anything
            // further; returning true reports that a password was given.
            KeysOf(st).MemoPassword = MemoKeyPrefix(MemoPassword);
            return true;
        };
    }
    void cleanup() {
        DropWindows();
        // Restores the application-wide default, so a test that started in the tray does not leave
        // the next one with a different close behaviour.
        QApplication::setQuitOnLastWindowClosed(true);
    }

    void theTrayMenuStaysLockedWhileTheMemoWindowIsUp() {
        SettingsOf(state).StayOnTray = true;
        LookOf(state).TrayModeActive = true;
        windows->tray.StartInTray(0, 10);
        QVERIFY(windows->tray.Tray());
        // Emitting aboutToShow runs what opening the tray menu runs, so the enabled states read
        // next are the ones a user would see.
        emit windows->tray.Tray()->trayMenu->aboutToShow();
        const QStringList unlocked = LockState();
        // At least one item must be on before the memo opens, or the locked check that follows
        // would prove nothing.
        QVERIFY2(!unlocked.filter(" on").isEmpty(), qPrintable(unlocked.join(", ")));

        windows->tray.Tray()->openMemoItem->trigger();
        QVERIFY(windows->memo.WindowOpen());
        FormMemo* window = MemoWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(passwordDialogs, 1);
        // "first" comes from the memo file written in init, which shows that the supplied password
        // opened it.
        QCOMPARE(window->passwordBox->text(), QString("first"));
        for (QAction* item : LockableItems()) QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
        QVERIFY(!windows->main.isVisible());

        // Opening again, here from the main window's command, brings the same window forward.
        DialogOf(state).MemoMenuSource = MemoMenu::MainWindow;
        windows->wiring.OpenPasswordMemo();
        QCOMPARE(passwordDialogs, 1);
        QCOMPARE(MemoWindow(), window);
        DialogOf(state).MemoMenuSource = MemoMenu::Tray;

        window->close();
        // Closing restores each item to exactly its earlier state, not simply to all on.
        QCOMPARE(LockState(), unlocked);
        // The open flag clears only once the event loop has handled the close, so QTRY polls for
        // it.
        QTRY_VERIFY(!windows->memo.WindowOpen());
        QVERIFY(!windows->main.isVisible());
    }

    // A decode that refused the password forgets it through the program's wiring: the file slot
    // and the keys go, the other slots stay, and the password dialog offers it no more.
    void aPasswordTheDecodeRefusedIsForgotten() {
        Memory& memory = MemoryOf(state);
        memory.RememberedFilePassword = "wrong password";
        memory.RememberedFolderPassword = "folder password";
        memory.MemoryInUse = true;
        KeysOf(state).StrongKey = "a strong key";
        KeysOf(state).EnteredPassword = "wrong password";
        // The refused password is in the file slot; the call empties that slot and both keys,
        // while the folder slot still holds a password, so MemoryInUse stays true.
        windows->encryption.ForgetRefusedPassword();
        QVERIFY(memory.RememberedFilePassword.empty());
        QCOMPARE(std::string(memory.RememberedFolderPassword.view()), std::string("folder password"));
        QVERIFY(KeysOf(state).StrongKey.empty());
        QVERIFY(KeysOf(state).EnteredPassword.empty());
        QVERIFY(memory.MemoryInUse);
        // With the folder slot emptied as well, the same call finds nothing remembered in the
        // slots set here and turns MemoryInUse off.
        memory.RememberedFolderPassword.clear();
        windows->encryption.ForgetRefusedPassword();
        QVERIFY(!memory.MemoryInUse);
    }

    void everyEntryIsWiredAndAnEmptyOneIsNamed() {
        Wiring& wiring = windows->wiring;
        // A fully wired fixture reports no empty entry, and RequireEveryEntry does not throw.
        QCOMPARE(UnwiredEntries(wiring), std::vector<std::string>{});
        RequireEveryEntry(wiring);

        struct Case {
            std::vector<std::function<void()>*> cleared;
            const char* message;
        };
        // Each case clears one or more entries; the logic_error message must name them in the
        // order they are listed.
        const std::vector<Case> cases = {
            {{&wiring.OpenPasswordMemo}, "windows left unwired: OpenPasswordMemo"},
            {{&wiring.OpenPasswordManager, &wiring.ErasePasswordManager},
             "windows left unwired: OpenPasswordManager, ErasePasswordManager"},
            {{&wiring.HideMainWindow}, "windows left unwired: HideMainWindow"},
        };
        for (const Case& c : cases) {
            std::vector<std::function<void()>> kept;
            // std::exchange moves the entry out and leaves nullptr, so the same entry can be put
            // back once its case is done.
            for (std::function<void()>* entry : c.cleared) kept.push_back(std::exchange(*entry, nullptr));
            QString thrown;
            try {
                RequireEveryEntry(wiring);
            } catch (const std::logic_error& error) {
                thrown = error.what();
            }
            QCOMPARE(thrown, QString(c.message));
            // Restoring the entries lets each case start from a fully wired fixture, so one
            // message never mixes in entries cleared by an earlier case.
            for (std::size_t i = 0; i < kept.size(); ++i) *c.cleared[i] = std::move(kept[i]);
        }
        // Entries of every other shape are checked too.
        const auto folderLog = std::exchange(wiring.FolderLogFile, nullptr);
        const auto startInTray = std::exchange(wiring.StartInTray, nullptr);
        const auto closeOthers = std::exchange(wiring.CloseOtherInstances, nullptr);
        QCOMPARE(UnwiredEntries(wiring),
                 (std::vector<std::string>{"FolderLogFile", "StartInTray", "CloseOtherInstances"}));
        wiring.FolderLogFile = folderLog;
        wiring.StartInTray = startInTray;
        wiring.CloseOtherInstances = closeOthers;
        QCOMPARE(UnwiredEntries(wiring), std::vector<std::string>{});
    }

    // Outside the tray, the main window hides while the memo is open and shows again on close; the
    // memo window's flag clears later, after the event loop runs.
    void theMainWindowStepsAsideForTheMemoWindowOutsideTheTray() {
        windows->main.show();
        windows->main.OpenMemo->trigger();
        QVERIFY(windows->memo.WindowOpen());
        QCOMPARE(passwordDialogs, 1);
        QVERIFY(!windows->main.isVisible());
        QVERIFY(!windows->tray.Tray());  // no tray to lock: the lock does nothing

        MemoWindow()->close();
        QVERIFY(windows->main.isVisible());
        QTRY_VERIFY(!windows->memo.WindowOpen());
    }
};

QTEST_MAIN(WiringTest)
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Look.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Settings.h"
#include "wiring_test.moc"
