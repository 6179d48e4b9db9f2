#include "core/forms/StandAbove.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace dorvane {

namespace {

class ActivatesOnShow : public QObject {
  public:
    explicit ActivatesOnShow(QWidget* box) : QObject(box), box_(box) { box_->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The show event comes before the window is mapped: the requests follow once it is.
        if (watched == box_ && event->type() == QEvent::Show) {
            QTimer::singleShot(0, this, [this] {
                if (!box_->isVisible()) return;
                box_->raise();
                box_->activateWindow();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* box_;
};

}  // namespace

void StandAboveProgramWindows(QWidget* box) {
    if (!box->isVisible()) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    new ActivatesOnShow(box);
}

}  // namespace dorvane
