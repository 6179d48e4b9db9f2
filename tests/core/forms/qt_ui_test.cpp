/*
 * Drives the program's Qt user interface (QtUi and the boxes and forms it opens) inside one
 * QApplication and checks what each call leaves on screen or in State. A blocking call such as a
 * message box or entry form is answered by timers queued before the call: ModalScript polls for
 * each new modal window and runs one scripted step on it, while PressEnterAtOnceAndAfterTheGuard
 * presses Enter on either side of ActivationGuardMilliseconds. EndProcess is tested in a second
 * copy of this executable, started with a flag, because the parent can only judge it by the
 * child's exit code and printed lines.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <cstdio>
#include <deque>
#include <functional>

#include "core/State.h"
#include "core/forms/FormEnter.h"
#include "core/forms/FormWait.h"
#include "core/forms/PBarControl.h"
#include "core/forms/QtUi.h"
#include "core/forms/QuestionBox.h"
#include "core/forms/WindowFramework.h"

using namespace dorvane;

namespace {

// Answers modal windows as they come up, one step each, in order.
class ModalScript : public QObject {
  public:
    // Steps are taken from the front, one for each new modal window, so they must be pushed in the
    // order the windows will appear.
    std::deque<std::function<void(QWidget*)>> steps;
    // Tests compare this with the number of windows they expect, so a window that never came up
    // shows as a shortfall.
    int answered = 0;

    ModalScript() {
        // The timer fires many times while one window is open; the check against last_ makes sure
        // each window gets exactly one step.
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || steps.empty() || modal == last_) return;
            last_ = modal;
            // The step is popped before it runs, so a window it opens meets the next step rather
            // than this one again.
            auto step = std::move(steps.front());
            steps.pop_front();
            ++answered;
            // Outside this timer's slot, so a window the step opens can be answered in turn.
            QTimer::singleShot(0, modal, [step, modal] { step(modal); });
        });
        timer_.start(5);
    }

  private:
    QTimer timer_;
    // QPointer nulls itself when the answered window is destroyed, so a later window can never
    // compare equal to a stale pointer.
    QPointer<QWidget> last_;
};

// A window that reports its closing, for the end-of-process child.
class Reporter : public QWidget {
  public:
    explicit Reporter(const char* name) { setObjectName(name); }

  protected:
    void closeEvent(QCloseEvent* event) override {
        // Printed to stdout so the parent test can find "closed FormMain" and "closed FormMemo" in
        // the child's output.
        std::printf("closed %s\n", qPrintable(objectName()));
        QWidget::closeEvent(event);
    }
};

// Child body: one shown window, one hidden one and a wait box, then EndProcess(7). The parent
// expects exit code 7, both close lines and no "returned", which would print only if app.exec()
// came back.
int RunEndProcessChild(int argc, char** argv) {
    QApplication app(argc, argv);
    // Stops the event loop from ending by itself when the windows close, so the process can end
    // only through EndProcess.
    QApplication::setQuitOnLastWindowClosed(false);
    State state;
    QtUi ui(state);
    Reporter main("FormMain");
    Reporter hidden("FormMemo");
    main.show();
    state.Dialog.WaitStyle = WaitWindowStyle::Box;
    ui.ShowWaitForm(state.Dialog);
    // Queued, so EndProcess runs inside app.exec() with the windows already up.
    QTimer::singleShot(0, [&] { ui.EndProcess(7); });
    app.exec();
    std::printf("returned\n");
    return 0;
}

// Once the next modal box is up: Enter at once, then Enter again past the guard time, noting each
// time whether the box is still "up" or "closed" (a box still up at the end is closed).
void PressEnterAtOnceAndAfterTheGuard(QStringList& seen) {
    // The list is reached through a pointer; the caller's list outlives both timers because they
    // fire while the caller is blocked in the box call.
    QStringList* notes = &seen;
    QTimer::singleShot(0, [notes] {
        // A QPointer, because the box may already be destroyed when the second timer fires.
        QPointer<QWidget> box = QApplication::activeModalWidget();
        if (!box) return;
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        *notes << (box->isVisible() ? "up" : "closed");
        // 50 ms past the guard, so the second Enter falls after it and should close the box.
        QTimer::singleShot(ActivationGuardMilliseconds + 50, [notes, box] {
            if (!box) return;
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            *notes << (box->isVisible() ? "up" : "closed");
            if (box->isVisible()) box->close();
        });
    });
}

}  // namespace

class QtUiTest : public QObject {
    Q_OBJECT

    State state;

  private slots:
    // Each test function starts from a fresh State, so settings made in one test do not leak into
    // the next.
    void init() { state = State(); }

    void waitWindowComesAndGoes() {
        QtUi ui(state);
        state.Dialog.WaitStyle = WaitWindowStyle::Strip;
        state.Dialog.WaitText = "Wiping...";
        ui.ShowWaitForm(state.Dialog);
        FormWait* first = ui.WaitForm();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->waitTextLabel->text(), QString("Wiping..."));
        ui.ShowWaitPercentage(33);
        // For 33 the label reads " 33 %", with the leading blank.
        QCOMPARE(first->percentageLabel->text(), QString(" 33 %"));

        // Showing it again replaces the window instead of stacking a second one.
        QPointer<FormWait> guard(first);
        state.Dialog.WaitText = "Second phase";
        ui.ShowWaitForm(state.Dialog);
        // The guard going null shows that the first FormWait was destroyed, not merely hidden.
        QVERIFY(guard.isNull());
        QCOMPARE(ui.WaitForm()->waitTextLabel->text(), QString("Second phase"));

        ui.UnloadWaitForm();
        QVERIFY(!ui.WaitForm());
        ui.ShowWaitPercentage(50);  // nothing to show it in, and no harm
        ui.UnloadWaitForm();
    }

    void barPaintsTheHostsBar() {
        QtUi ui(state);
        ui.PaintBar(0, Rgb(0, 0, 128), 1, 2);  // no bar set: nothing happens
        state.Look.BarWidth = 8670;
        QWidget host;
        auto* bar = new PBarControl(state.Look, &host);
        bar->Initialize();
        host.show();
        ui.SetProgressBar(bar->Painter());
        ui.PaintBar(0, Rgb(0, 0, 128), 1, 2);
        QCOMPARE(bar->LitCount(), 14L);
        QVERIFY(!bar->firstBarCells[14]->isHidden());
        QVERIFY(bar->firstBarCells[15]->isHidden());

        // A bar whose window went without taking it back is painted no more.
        delete bar;
        ui.PaintBar(0, Rgb(0, 0, 128), 2, 2);
    }

    void busyPointerNests() {
        QtUi ui(state);
        // Two true calls push two busy levels, so the wait cursor must survive the first false.
        ui.SetBusy(true);
        ui.SetBusy(true);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ui.SetBusy(false);
        QVERIFY(QApplication::overrideCursor());
        ui.SetBusy(false);
        QVERIFY(!QApplication::overrideCursor());
        ui.SetBusy(false);  // one too many restores nothing of anybody else's
        QVERIFY(!QApplication::overrideCursor());
    }

    void eventTurnsAreThrottled() {
        QtUi ui(state);
        int ran = 0;
        QTimer::singleShot(0, [&] { ++ran; });
        // The first call runs queued events straight away.
        ui.LetEventsRun();
        QCOMPARE(ran, 1);
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(0, [&] { ++ran; });
        ui.LetEventsRun();
        // A second turn within 15 ms is expected to be skipped; the check is made only when the
        // clock confirms it, so a slow machine does not fail the test.
        if (clock.elapsed() < 15) QCOMPARE(ran, 1);
        QTest::qSleep(25);
        // After a 25 ms pause the throttle lets the queued event run.
        ui.LetEventsRun();
        QCOMPARE(ran, 2);
    }

    void sleepWaitsAndKeepsTimersRunning() {
        QtUi ui(state);
        bool fired = false;
        QTimer::singleShot(0, [&] { fired = true; });
        QElapsedTimer clock;
        clock.start();
        // Sleep must keep processing events: the zero-delay timer fires during the 60 ms wait.
        ui.Sleep(60);
        QVERIFY(clock.elapsed() >= 60);
        QVERIFY(fired);
    }

    void beepGoesToTheWindowsBeep() {
        int beeps = 0;
        SetBeepHandler([&] { ++beeps; });
        QtUi ui(state);
        ui.Beep();
        QCOMPARE(beeps, 1);
        // Reset so that no later beep calls into a lambda holding a reference to this test's local
        // count.
        SetBeepHandler(nullptr);
    }

    void infoBoxShowsTitleAndText() {
        QtUi ui(state);
        ModalScript script;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        script.steps.push_back([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // Any other modal window is closed so the test cannot hang; the empty title and text
            // then fail the comparisons.
            if (!box) return modal->close(), void();
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
        });
        ui.ShowInfoBox("Private Folder", "DRIVE NOT READY \xA9", false);
        QCOMPARE(script.answered, 1);
        QCOMPARE(title, QString("Private Folder"));
        QCOMPARE(text, QString::fromUtf8("DRIVE NOT READY \u00A9"));
        QCOMPARE(icon, QMessageBox::Information);
    }

    void infoAndWarningBoxesTakeEnterOnlyAfterTheGuardTime() {
        QtUi ui(state);
        for (const bool warning : {false, true}) {
            QStringList seen;
            PressEnterAtOnceAndAfterTheGuard(seen);
            if (warning)
                ui.ShowWarningBox("Dorvane", "WARNING");
            else
                ui.ShowInfoBox("Dorvane", "INFO", false);
            // The Enter pressed inside the guard time leaves the box up; only the later Enter
            // closes it.
            QCOMPARE(seen, (QStringList{"up", "closed"}));
        }
    }

    // "... already exists. Replace it?": Enter keeps the file, and only after the guard time.
    void questionBoxAnswersNoToEnter() {
        QStringList seen;
        PressEnterAtOnceAndAfterTheGuard(seen);
        const QuestionAnswer answer =
            AskYesNoCancelBox("Confirm File Overwrite", "/home/anna/a.txt already exists. Replace it?");
        QCOMPARE(seen, (QStringList{"up", "closed"}));
        // Enter yields No, the answer that keeps the existing file.
        QVERIFY(answer == QuestionAnswer::No);
    }

    void refusedFolderNameShowsTheBoxThenAnswersEmpty() {
        QtUi ui(state);
        state.Dialog.EnterMode = EntryMode::FolderName;
        ModalScript script;
        QString boxText;
        // The first step types a backslash into the entry form and presses OK; the refusal box
        // that follows is the second modal, and the second step records its title and text.
        script.steps.push_back([](QWidget* modal) {
            auto* form = qobject_cast<FormEnter*>(modal);
            if (!form) return modal->close(), void();
            form->entryBox->setText("back\\slash");
            form->okButton->click();
        });
        script.steps.push_back([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                boxText = box->windowTitle() + "|" + box->text();
            modal->close();
        });
        // Blocks until both scripted windows have been handled.
        ui.ShowEnterForm(state.Dialog);
        QCOMPARE(script.answered, 2);
        QCOMPARE(boxText, QString("Private Folder|< \\ > character is not allowed in folder name !"));
        // A refused folder name leaves EnterText empty.
        QCOMPARE(state.Dialog.EnterText, std::string());
    }

    void endProcessUnloadsEveryWindowAndNeverReturns() {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child run without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {"--end-process-child"});
        // A child that never exits fails the test after 30 s instead of blocking it.
        QVERIFY(child.waitForFinished(30000));
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 7);
        QVERIFY2(output.contains("closed FormMain"), qPrintable(output));
        QVERIFY2(output.contains("closed FormMemo"), qPrintable(output));
        QVERIFY2(!output.contains("returned"), qPrintable(output));
    }
};

int main(int argc, char** argv) {
    // Child mode is chosen before this process creates its own QApplication.
    if (argc > 1 && std::string(argv[1]) == "--end-process-child") return RunEndProcessChild(argc, argv);
    QApplication app(argc, argv);
    QtUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_ui_test.moc"
