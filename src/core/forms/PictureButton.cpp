/*
 * A framed label that acts as a push button: a left press sinks its frame, and a left release
 * inside its rectangle emits clicked when the button is enabled.
 */
#include "core/forms/PictureButton.h"

#include <QMouseEvent>

namespace dorvane {

PictureButton::PictureButton(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    if (pressed_) setFrameShadow(QFrame::Sunken);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the rectangle, or after a press with another button, raises the frame
    // without a click.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    setFrameShadow(QFrame::Raised);
    if (click && isEnabled()) emit clicked();
}

}  // namespace dorvane
