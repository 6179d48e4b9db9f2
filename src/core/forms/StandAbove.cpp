#include "core/forms/StandAbove.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace dorvane {

namespace {

// How often, and for how long after it is shown, a box that is not yet the active window asks
// again to be: a request that reaches the window manager before it has mapped the box is dropped.
constexpr int AskAgainMilliseconds = 50;
constexpr int AskForMilliseconds = 3000;

class ActivatesOnShow : public QObject {
  public:
    explicit ActivatesOnShow(QWidget* box) : QObject(box), box_(box) {
        box_->installEventFilter(this);
        askAgain_.setInterval(AskAgainMilliseconds);
        connect(&askAgain_, &QTimer::timeout, this, &ActivatesOnShow::Ask);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The show event comes before the window is mapped: the requests follow until the box is
        // the active window, whenever the window manager maps it.
        if (watched == box_ && event->type() == QEvent::Show) {
            asking_.start();
            askAgain_.start();
            QTimer::singleShot(0, this, &ActivatesOnShow::Ask);
        } else if (watched == box_ && event->type() == QEvent::Hide) {
            askAgain_.stop();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void Ask() {
        // A box opened above this one has the say now.
        const bool above = box_->isModal() && QApplication::activeModalWidget() != box_;
        if (!box_->isVisible() || box_->isActiveWindow() || above || asking_.elapsed() > AskForMilliseconds) {
            askAgain_.stop();
            return;
        }
        box_->raise();
        box_->activateWindow();
    }

    QWidget* box_;
    QTimer askAgain_;
    QElapsedTimer asking_;
};

}  // namespace

void StandAboveProgramWindows(QWidget* box) {
    if (!box->isVisible()) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    new ActivatesOnShow(box);
}

}  // namespace dorvane
