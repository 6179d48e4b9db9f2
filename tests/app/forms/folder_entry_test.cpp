#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QtTest>
#include <memory>

#include "core/LongWork.h"
#include "core/State.h"
#include "core/forms/Wiring.h"
#include "folder/forms/FolderWindows.h"
#include "folder/forms/FormFolders.h"
#include "shell/forms/FormMain.h"
#include "shell/forms/FormTrayIcon.h"
#include "shell/forms/MemoryClock.h"
#include "shell/forms/SetupFixture.h"
#include "shell/forms/TrayController.h"

using namespace dorvane;

// The Private Folder window entered from the tray, wired to the tray as the program wires them.
class FolderEntryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::SetupHome> home;
    State state;
    std::unique_ptr<testing::ScriptedUi> ui;
    std::unique_ptr<MemoryClock> memory;
    std::unique_ptr<Wiring> wiring;
    std::unique_ptr<FormMain> main;
    std::shared_ptr<testing::FakeTrayIcon::Record> record;
    std::unique_ptr<TrayController> tray;
    std::unique_ptr<FolderWindows> folders;

  private slots:
    void init() {
        home = std::make_unique<testing::SetupHome>();
        state = State();
        ui = std::make_unique<testing::ScriptedUi>();
        home->Prepare(state, *ui);
        memory = std::make_unique<MemoryClock>(state);
        wiring = std::make_unique<Wiring>(*memory);
        main = std::make_unique<FormMain>(state, *ui, *memory, *wiring);
        main->Form_Load();
        record = std::make_shared<testing::FakeTrayIcon::Record>();
        tray = std::make_unique<TrayController>(state, *ui, *memory, *wiring, *main, [this] {
            return std::make_unique<testing::FakeTrayIcon>(record);
        });
        folders = std::make_unique<FolderWindows>(state, *ui, *wiring);
        wiring->OpenFolders = [this] { folders->Open(); };
        wiring->UnloadFolders = [this] { folders->Unload(); };
        wiring->HideMainWindow = [this] { main->hide(); };
        wiring->ShowMainWindow = [this] { main->show(); };
        wiring->SetTrayMenusEnabled = [this](bool enabled) { tray->SetTrayMenusEnabled(enabled); };
    }
    void cleanup() {
        folders.reset();
        tray.reset();
        main.reset();
        wiring.reset();
        memory.reset();
        ui.reset();
        home.reset();
        QApplication::setQuitOnLastWindowClosed(true);
    }

    void trayOpenLocksFiveItemsAndExitBeepsDuringAClose() {
        state.Settings.StayOnTray = 1;
        state.Look.TrayModeActive = -1;
        tray->StartInTray(0, 10);
        FormTrayIcon* t = tray->Tray();
        QVERIFY(t);
        int opens = 0;
        bool exitRefused = false;
        folders->FileCommand = [&](State& st, Ui&, FolderUi&, int index) {
            if (index != 6) return;
            ++opens;
            // A close under way: the tray's Exit is refused with a beep, the window stays.
            const LongWork work(st);
            const int beeps = ui->beeps;
            t->mPopExit_Click();
            exitRefused = ui->beeps == beeps + 1 && folders->Window() != nullptr;
        };
        t->mPopOpenFolder->trigger();
        QTRY_COMPARE(opens, 1);
        QVERIFY(exitRefused);
        FormFolders* window = folders->Window();
        QVERIFY(window && window->isVisible());
        // The tray window itself stays usable: only its five items are locked.
        QVERIFY(t->isEnabled());
        for (QAction* item : {t->mPopEncryption, t->mPopFolder->menuAction(), t->mPopMemo->menuAction(),
                              t->mPopMemory->menuAction(), t->mPopSetup->menuAction()})
            QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
        QVERIFY(t->mPopExit->isEnabled());
        QCOMPARE(state.Process.FoldersFormActive, -1);

        window->close();
        QCOMPARE(state.Process.FoldersFormActive, 0);
        QVERIFY(t->mPopFolder->menuAction()->isEnabled());
        QVERIFY(!main->isVisible());
        QTRY_VERIFY(!folders->Window());
    }
};

QTEST_MAIN(FolderEntryTest)
#include "folder_entry_test.moc"
