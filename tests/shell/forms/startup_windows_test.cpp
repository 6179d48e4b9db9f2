/*
 * Qt tests of the startup windows: the splash form's fixed look, the startup host showing, hiding
 * and unloading that splash, counting windows by title, its instance channel, the screen size in
 * twips, and one whole RunStartup run. Each test builds its own State, MemoryClock, Wiring and
 * QtStartupHost over a temporary home. Tests find the splash only through the application's
 * top-level widgets. The last test fixes the clock before the run and clears it right after, so
 * later tests see the real clock.
 */
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QtTest>
#include <memory>

#include "core/State.h"
#include "core/WindowRules.h"
#include "core/forms/WindowFramework.h"
#include "platform/Clock.h"
#include "platform/DataDirs.h"
#include "shell/forms/FormLoad.h"
#include "shell/forms/InstanceChannel.h"
#include "shell/forms/MemoryClock.h"
#include "shell/forms/QtStartupHost.h"
#include "support/QuietWiring.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedUi.h"
#include "support/TempHome.h"

using namespace dorvane;

namespace {

// Returns the first top-level widget that is a FormLoad, or null when none is left; the tests use
// the null to tell an unloaded splash from a merely hidden one.
FormLoad* Splash() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* splash = qobject_cast<FormLoad*>(window)) return splash;
    return nullptr;
}

}  // namespace

class StartupWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void splashShowsTheProgramOnTop() {
        FormLoad splash;
        QCOMPARE(splash.objectName(), QString("FormLoad"));
        QCOMPARE(splash.statusLabel->text(), QString("Starting..."));
        QCOMPARE(splash.nameLabel->text(), QString("Dorvane"));
        QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(splash.palette().color(QPalette::Window), QColor(255, 255, 255));
        QCOMPARE(splash.border->palette().color(QPalette::WindowText), QColor(50, 150, 150));
        QCOMPARE(splash.nameLabel->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        QVERIFY(!splash.programImage->pixmap().isNull());
        // Each of the three lines must fit in its label at the label's own font; a failing check
        // names the line's text.
        for (QLabel* line : {splash.tagLine, splash.contentsLine, splash.licenceLine})
            QVERIFY2(line->fontMetrics().horizontalAdvance(line->text()) <= line->width(),
                     qPrintable(line->text()));
    }

    void hostShowsTheSplashAndCountsTheProgramsWindows() {
        testing::TempHome home;
        State state;
        state.Paths.WinDir = WinDir();
        MemoryClock memory(state);
        Wiring wiring(memory);
        testing::QuietRemainingEntries(wiring);
        QtStartupHost host(state, wiring);

        host.ShowSplash();
        QVERIFY(Splash() && Splash()->isVisible());
        // The splash's write probe leaves nothing.
        QCOMPARE(QDir(QString::fromStdString(state.Paths.WinDir)).entryList(QDir::Files), QStringList());
        host.HideSplash();
        QVERIFY(!Splash()->isVisible());
        host.ShowSplash();
        QVERIFY(Splash()->isVisible());

        // The count is taken as a difference, so windows already open do not matter: one new
        // QMainWindow titled Dorvane must add exactly one.
        const int before = host.CountProgramWindows("Dorvane");
        QMainWindow main;
        main.setWindowTitle("Dorvane");
        QCOMPARE(host.CountProgramWindows("Dorvane"), before + 1);
        QVERIFY(host.Channel() && !host.Channel()->SocketPath().isEmpty());
        QVERIFY(!host.OtherInstancesRunning());

        host.UnloadSplash();
        // QTRY_VERIFY processes events and retries until the check holds or times out, so a splash
        // removed through the event loop still passes.
        QTRY_VERIFY(!Splash());

        long width = 0, height = 0;
        host.ScreenSizeTwips(width, height);
        const QSize screen = QGuiApplication::primaryScreen()->size();
        // Width and height are the primary screen's pixel size passed through PixelsToTwips.
        QCOMPARE(width, PixelsToTwips(screen.width()));
        QCOMPARE(height, PixelsToTwips(screen.height()));
        QVERIFY(!host.ShowTray());
    }

    void theWholeStartWithItsWindows() {
        testing::TempHome home;
        testing::ScopedEnv userHome("HOME", home.Path("user"));
        QDir().mkpath(QString::fromStdString(home.Path("user")));
        // The fixed date is the same day as the date string handed to RunStartup.
        SetClockForTests(LocalDateTime{2005, 6, 1, 10, 0, 0});
        State state;
        testing::ScriptedUi ui;
        MemoryClock memory(state);
        Wiring wiring(memory);
        testing::QuietRemainingEntries(wiring);
        QtStartupHost host(state, wiring);
        InstanceLock lock;
        RunStartup(state, ui, host, lock, "06-01-2005");
        SetClockForTests(std::nullopt);

        QVERIFY(!Splash());
        QVERIFY(lock.Held());
        // The scripted UI records exactly one pause, of 1000, during the whole start.
        QCOMPARE(ui.sleeps, std::vector<int>{1000});
        QVERIFY(QFile::exists(QString::fromStdString(state.Paths.WinDir + "/Dorvane.ini")));
        QCOMPARE(state.Look.ButtonFaceColor, SystemButtonFaceColor());
        QVERIFY(!state.Look.TrayModeActive);
    }
};

QTEST_MAIN(StartupWindowsTest)
#include "startup_windows_test.moc"
