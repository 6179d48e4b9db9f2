#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/ProgramWindows.h"
#include "core/State.h"
#include "core/forms/Wiring.h"
#include "crypto/CryptoState.h"
#include "passwords/KeyMaterial.h"
#include "passwords/MemoFile.h"
#include "passwords/forms/FormMemo.h"
#include "passwords/forms/MemoCommands.h"
#include "shell/forms/FormMain.h"
#include "shell/forms/FormTrayIcon.h"
#include "shell/forms/MemoryClock.h"
#include "shell/forms/SetupFixture.h"
#include "shell/forms/TrayController.h"

using namespace dorvane;

namespace {

FormMemo* MemoWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* memo = qobject_cast<FormMemo*>(window)) return memo;
    return nullptr;
}

}  // namespace

// The Password Memo's windows and the shell's main and tray windows, wired to each other by the
// program's own wiring.
class WiringTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::SetupHome> home;
    State state;
    std::unique_ptr<testing::ScriptedUi> ui;
    std::unique_ptr<MemoryClock> memory;
    std::shared_ptr<testing::FakeTrayIcon::Record> record;
    std::unique_ptr<ProgramWindows> windows;
    Wiring* wiring = nullptr;
    FormMain* main = nullptr;
    TrayController* tray = nullptr;
    MemoWindows* memo = nullptr;
    int passwordDialogs = 0;

    QList<QAction*> LockableItems() {
        FormTrayIcon& t = *tray->Tray();
        return {t.fileEncryptionItem, t.privateFolderMenu->menuAction(), t.memoMenu->menuAction(),
                t.memoryMenu->menuAction(), t.setupMenu->menuAction()};
    }
    // The five items, enabled or not, as one text per item.
    QStringList LockState() {
        QStringList items;
        for (QAction* item : LockableItems()) items << item->text() + (item->isEnabled() ? " on" : " off");
        return items;
    }

  private slots:
    void init() {
        home = std::make_unique<testing::SetupHome>();
        state = State();
        ui = std::make_unique<testing::ScriptedUi>();
        home->Prepare(state, *ui);
        state.Cipher = testing::FreshCipherCells();
        state.Paths.PasswordMemoFile = home->home.Path("Dorvane.mem");
        state.Paths.PasswordMemoBackup = home->home.Path("Dorvane.mbk");
        MemoRecords records;
        records.MemoPasswords[0] = "first";
        testing::TempHome::WriteFile(state.Paths.PasswordMemoFile,
                                     MemoSavedBytes(state, MemoKeyPrefix("memo pw"), records));

        memory = std::make_unique<MemoryClock>(state);
        record = std::make_shared<testing::FakeTrayIcon::Record>();
        windows = std::make_unique<ProgramWindows>(
            state, *ui, *memory, [this] { return std::make_unique<testing::FakeTrayIcon>(record); });
        wiring = &windows->wiring;
        main = &windows->main;
        tray = &windows->tray;
        memo = &windows->memo;
        main->LoadWindow();
        passwordDialogs = 0;
        // A password dialog that answers the memo's password at once.
        wiring->ShowPasswordDialog = [this](State& st, Ui&) {
            ++passwordDialogs;
            st.Keys.MemoPassword = MemoKeyPrefix("memo pw");
            return true;
        };
    }
    void cleanup() {
        windows.reset();
        memory.reset();
        ui.reset();
        home.reset();
        QApplication::setQuitOnLastWindowClosed(true);
    }

    void theTrayMenuStaysLockedWhileTheMemoWindowIsUp() {
        state.Settings.StayOnTray = 1;
        state.Look.TrayModeActive = -1;
        tray->StartInTray(0, 10);
        QVERIFY(tray->Tray());
        emit tray->Tray()->trayMenu->aboutToShow();
        const QStringList unlocked = LockState();
        QVERIFY2(!unlocked.filter(" on").isEmpty(), qPrintable(unlocked.join(", ")));

        tray->Tray()->openMemoItem->trigger();
        QVERIFY(memo->WindowOpen());
        FormMemo* window = MemoWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(passwordDialogs, 1);
        QCOMPARE(window->passwordBox->text(), QString("first"));
        for (QAction* item : LockableItems()) QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
        QVERIFY(!main->isVisible());

        // Opening again, here from the main window's command, brings the same window forward.
        state.Dialog.MemoMenuSource = 1;
        wiring->OpenPasswordMemo();
        QCOMPARE(passwordDialogs, 1);
        QCOMPARE(MemoWindow(), window);
        state.Dialog.MemoMenuSource = 2;

        window->close();
        QCOMPARE(LockState(), unlocked);
        QTRY_VERIFY(!memo->WindowOpen());
        QVERIFY(!main->isVisible());
    }

    void everyEntryIsWiredAndAnEmptyOneIsNamed() {
        QCOMPARE(UnwiredEntries(*wiring), std::vector<std::string>{});
        RequireEveryEntry(*wiring);

        struct Case {
            std::vector<std::function<void()>*> cleared;
            const char* message;
        };
        const std::vector<Case> cases = {
            {{&wiring->OpenPasswordMemo}, "windows left unwired: OpenPasswordMemo"},
            {{&wiring->OpenPasswordManager, &wiring->ErasePasswordManager},
             "windows left unwired: OpenPasswordManager, ErasePasswordManager"},
            {{&wiring->HideMainWindow}, "windows left unwired: HideMainWindow"},
        };
        for (const Case& c : cases) {
            std::vector<std::function<void()>> kept;
            for (std::function<void()>* entry : c.cleared) kept.push_back(std::exchange(*entry, nullptr));
            QString thrown;
            try {
                RequireEveryEntry(*wiring);
            } catch (const std::logic_error& error) {
                thrown = error.what();
            }
            QCOMPARE(thrown, QString(c.message));
            for (std::size_t i = 0; i < kept.size(); ++i) *c.cleared[i] = std::move(kept[i]);
        }
        // Entries of every other shape are checked too.
        const auto folderLog = std::exchange(wiring->FolderLogFile, nullptr);
        const auto startInTray = std::exchange(wiring->StartInTray, nullptr);
        const auto closeOthers = std::exchange(wiring->CloseOtherInstances, nullptr);
        QCOMPARE(UnwiredEntries(*wiring),
                 (std::vector<std::string>{"FolderLogFile", "StartInTray", "CloseOtherInstances"}));
        wiring->FolderLogFile = folderLog;
        wiring->StartInTray = startInTray;
        wiring->CloseOtherInstances = closeOthers;
        QCOMPARE(UnwiredEntries(*wiring), std::vector<std::string>{});
    }

    void theMainWindowStepsAsideForTheMemoWindowOutsideTheTray() {
        main->show();
        main->OpenMemo->trigger();
        QVERIFY(memo->WindowOpen());
        QCOMPARE(passwordDialogs, 1);
        QVERIFY(!main->isVisible());
        QVERIFY(!tray->Tray());  // no tray to lock: the lock does nothing

        MemoWindow()->close();
        QVERIFY(main->isVisible());
        QTRY_VERIFY(!memo->WindowOpen());
    }
};

QTEST_MAIN(WiringTest)
#include "wiring_test.moc"
