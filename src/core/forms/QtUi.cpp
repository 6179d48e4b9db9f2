/*
 * Implements the engine's Ui with Qt widgets. Message and entry forms run as local modal dialogs
 * while the active window is locked. The single wait window is held through a QPointer, so its
 * deletion elsewhere leaves the pointer null, and progress painting goes to whichever painter was
 * lent last. SetBusy counts pushed wait cursors, LetEventsRun throttles event processing, and
 * EndProcess closes the top-level windows once before flushing and exiting.
 */
#include "core/forms/QtUi.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/StateParts.h"
#include "core/forms/FormEnter.h"
#include "core/forms/FormMessage.h"
#include "core/forms/FormWait.h"
#include "core/forms/QuestionBox.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/Look.h"

namespace dorvane {

namespace {

// Shared by every QtUi through the static IsProcessEnding; once set, it stays set.
bool processEnding = false;
// Per-file loops ask for a turn far more often than a window needs painting.
constexpr qint64 EventTurnMilliseconds = 20;

}  // namespace

QtUi::QtUi(State& state) : state_(state) {}

QtUi::~QtUi() {
    delete wait_;
    while (busyDepth_ > 0) SetBusy(false);
}

bool QtUi::IsProcessEnding() {
    return processEnding;
}

FormWait* QtUi::WaitForm() const {
    return wait_;
}

void QtUi::ShowMessageForm(DialogExchange& cells) {
    // The window that asked stays locked until the message is answered.
    ControlsLock lock(QApplication::activeWindow());
    FormMessage form(LookOf(state_), cells);
    form.exec();
}

void QtUi::ShowInfoBox(const std::string& title, const std::string& text, bool critical) {
    ShowOkBox(critical ? QMessageBox::Critical : QMessageBox::Information, title, text);
}

void QtUi::ShowWarningBox(const std::string& title, const std::string& text) {
    ShowOkBox(QMessageBox::Warning, title, text);
}

void QtUi::ShowEnterForm(DialogExchange& cells) {
    ControlsLock lock(QApplication::activeWindow());
    FormEnter form(state_, cells,
                   [this](const std::string& title, const std::string& text) { ShowInfoBox(title, text); });
    form.exec();
}

void QtUi::ShowWaitForm(const DialogExchange& cells) {
    // Only one wait window lives at a time; a new one replaces the old.
    delete wait_;
    wait_ = new FormWait(state_, cells);
    wait_->setAttribute(Qt::WA_DeleteOnClose);
    wait_->show();
    QCoreApplication::processEvents();
}

void QtUi::ShowWaitPercentage(long percent) {
    if (wait_) wait_->ShowPercentageValue(percent);
}

void QtUi::UnloadWaitForm() {
    if (wait_) wait_->close();
    delete wait_;
}

void QtUi::SetProgressBar(ProgressBarPainter bar) {
    bar_ = std::move(bar);
}

void QtUi::PaintBar(int barType, Color barColor, long value, long maximum) {
    if (bar_) bar_(barType, barColor, value, maximum);
}

void QtUi::SetBusy(bool busy) {
    // Each true pushes one wait cursor and counts it. A false with nothing counted does nothing,
    // and the destructor pops whatever is still counted.
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++busyDepth_;
    } else if (busyDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --busyDepth_;
    }
}

void QtUi::Beep() {
    FormBeep();
}

void QtUi::LetEventsRun() {
    // The first call always runs, because the timer has not been started; later calls within 20 ms
    // of the last turn return at once.
    if (lastTurn_.isValid() && lastTurn_.elapsed() < EventTurnMilliseconds) return;
    QCoreApplication::processEvents();
    lastTurn_.start();
}

void QtUi::Sleep(int milliseconds) {
    // Windows keep painting, but nothing the user does is taken up during the wait.
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Sleeps at most 10 ms between turns: a 25 ms wait sleeps about 10, 10 and 5.
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(10, deadline.remainingTime())));
    }
}

void QtUi::EndProcess(int exitCode) {
    if (!processEnding) {
        processEnding = true;
        delete wait_;
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        // Guarded pointers, because closing one window can destroy another that is still in the
        // list.
        QList<QPointer<QWidget>> guarded(windows.begin(), windows.end());
        for (const QPointer<QWidget>& window : guarded) {
            if (window) window->close();
        }
    }
    // A second call skips the closing and only flushes the C streams and exits.
    std::fflush(nullptr);
    std::exit(exitCode);
}

}  // namespace dorvane
