/*
 * Connects the program's window model to Qt widgets: it converts the packed Color to and from
 * QColor, places widgets by twips, paints palette roles, switches the stay-on-top hint of windows
 * found by object name, and tests the cursor against a window frame. ActivationGuard and
 * HoverGroup are QObjects parented to the widget they serve and work as event filters, so they
 * live as long as it does. ControlsLock is scoped instead and restores the window's enabled state
 * in its destructor.
 */
#include "core/forms/WindowFramework.h"

#include "core/forms/PictureButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include "core/state/Color.h"

namespace dorvane {

// Red sits in the low byte, green in the next, blue in the third: 0x0080FF00 gives red 0x00, green
// 0xFF, blue 0x80, and the top byte is dropped.
QColor ToQColor(Color color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

Color FromQColor(const QColor& color) {
    // The alpha channel is not carried over.
    return Rgb(color.red(), color.green(), color.blue());
}

Color SystemButtonFaceColor() {
    return FromQColor(QApplication::palette().color(QPalette::Button));
}

void PlaceTwips(QWidget* widget, long left, long top, long width, long height) {
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

void ResizeTwips(QWidget* widget, long width, long height) {
    widget->resize(TwipsToPixels(width), TwipsToPixels(height));
}

int CaptionWidth(const QPushButton* button, const QString& caption) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = caption;
    // The default flags are copied so the style computes the frame for the button as it currently
    // is.
    if (button->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int frame = option.rect.width() - contents.width();
    // Every '&' is removed before measuring, since a mnemonic marker is not drawn.
    return button->fontMetrics().horizontalAdvance(QString(caption).remove('&')) + frame;
}

namespace {

// Copies the palette, changes one role and sets it back, so the widget's other roles stay as they
// were.
void SetRole(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// Buttons draw their face in the Button role; picture buttons and other widgets fill their
// background from the Window role.
QPalette::ColorRole FaceRole(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) ? QPalette::Button : QPalette::Window;
}

std::function<void()>& BeepHandler() {
    // A function-local static exists before its first use, and SetBeepHandler replaces it in
    // place.
    static std::function<void()> handler = [] { QApplication::beep(); };
    return handler;
}

}  // namespace

void PaintWindow(QWidget* window, Color back) {
    SetRole(window, QPalette::Window, ToQColor(back));
    // Without autoFillBackground a child widget does not fill its Window role, so the colour would
    // not show.
    window->setAutoFillBackground(true);
}

void PaintText(QWidget* widget, Color text) {
    SetRole(widget, QPalette::WindowText, ToQColor(text));
}

void PaintControlBack(QWidget* widget, Color back) {
    QPalette palette = widget->palette();
    // Base is what text boxes and lists fill their editing area with, Window what other widgets
    // fill; setting both lets any kind of control take the colour.
    palette.setColor(QPalette::Base, ToQColor(back));
    palette.setColor(QPalette::Window, ToQColor(back));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

Color ButtonColor(const QWidget* button) {
    return FromQColor(button->palette().color(FaceRole(button)));
}

bool PaintButtonColor(QWidget* button, Color color) {
    const QPalette::ColorRole role = FaceRole(button);
    if (ButtonColor(button) == color) return false;
    SetRole(button, role, ToQColor(color));
    // Only a widget that fills from Window needs autoFillBackground; a button draws its Button
    // role itself.
    if (role == QPalette::Window) button->setAutoFillBackground(true);
    return true;
}

void SetFormTopmost(int formCode, Topmost topmost) {
    // An empty name means the code has no window. Every top-level widget carrying that object name
    // is switched.
    const std::string_view name = TopmostFormName(formCode);
    if (name.empty()) return;
    const QString objectName = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != objectName) continue;
        const bool onTopNow = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (topmost == Topmost::On && !onTopNow) {
            const bool visible = window->isVisible();
            window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            // Changing window flags hides a visible widget in Qt, so it is shown again at once.
            if (visible) window->show();
        } else if (topmost == Topmost::Off && onTopNow && !window->isVisible()) {
            window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        }
    }
}

namespace {

bool CursorOver(const QWidget* form, QPoint cursor, int topMargin) {
    // frameGeometry includes the title bar and borders; topMargin decides whether the caption
    // strip counts.
    const QRect frame = form->frameGeometry();
    return CursorInsideWindow(cursor.x(), cursor.y(), frame.left(), frame.top(), frame.width(),
                              frame.height(), topMargin);
}

}  // namespace

bool IsCursorOverDialog(const QWidget* form) {
    return IsCursorOverDialog(form, QCursor::pos());
}
bool IsCursorOverDialog(const QWidget* form, QPoint cursor) {
    return CursorOver(form, cursor, 0);
}
bool IsCursorOverForm(const QWidget* form) {
    return IsCursorOverForm(form, QCursor::pos());
}
bool IsCursorOverForm(const QWidget* form, QPoint cursor) {
    return CursorOver(form, cursor, FormCaptionMargin);
}

namespace {

// The keys a focused button or dialog takes as a press. Escape is absent, so Cancel is never
// blocked.
bool IsActivationKey(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Select:
            return true;
        default:
            return false;
    }
}

// Parented to the box, it filters the box itself and, from each show on, every button and picture
// button inside it.
class ActivationGuard : public QObject {
  public:
    explicit ActivationGuard(QWidget* box) : QObject(box), box_(box) {
        box_->installEventFilter(this);
        clickFocusBack_.setSingleShot(true);
        clickFocusBack_.setInterval(ActivationGuardMilliseconds);
        connect(&clickFocusBack_, &QTimer::timeout, this, &ActivationGuard::GiveClickFocusBack);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
                // Re-armed on every show, so a box shown again for another question gets a fresh
                // guard period.
                if (watched == box_) Arm();
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
                // A press swallowed here leaves the button up, so its release later clicks nothing.
                if (watched != box_ && Young()) return true;
                break;
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                const auto* key = static_cast<QKeyEvent*>(event);
                // Press and release are both swallowed, so a button that clicks on the release of
                // Space gets neither half.
                if (IsActivationKey(key) && (key->isAutoRepeat() || Young())) return true;
                break;
            }
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void Arm() {
        shown_.start();
        // Children are looked up anew at each show, so buttons added after construction are
        // guarded too. Removing before installing leaves one installation per button.
        for (QAbstractButton* button : box_->findChildren<QAbstractButton*>()) {
            button->removeEventFilter(this);
            button->installEventFilter(this);
            TakeClickFocus(button);
        }
        // A picture used as a button clicks on its own mouse events; it never takes the focus.
        for (PictureButton* picture : box_->findChildren<PictureButton*>()) {
            picture->removeEventFilter(this);
            picture->installEventFilter(this);
        }
        // This single-shot timer hands click focus back once the young period has passed.
        clickFocusBack_.start();
    }
    // Before the first show the timer is invalid, so the box counts as young and clicks on its
    // children are swallowed.
    bool Young() const { return !shown_.isValid() || shown_.elapsed() < ActivationGuardMilliseconds; }

    // Qt gives a pressed button the focus, and with it the default of the box, before any filter
    // sees the press: a swallowed click would still make Yes the answer to Enter. So while the box
    // is young a click gives no focus.
    void TakeClickFocus(QAbstractButton* button) {
        const Qt::FocusPolicy policy = button->focusPolicy();
        // A button that never took focus by click has nothing to restore and is skipped.
        if (!(policy & Qt::ClickFocus)) return;
        // Recorded only once: a second show within the period would otherwise save the already
        // stripped policy, and restoring in order would leave that one in place.
        for (const auto& [taken, earlier] : clickFocus_)
            if (taken == button) return;
        clickFocus_.emplace_back(button, policy);
        button->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy & ~Qt::ClickFocus));
    }
    // QPointer turns null for a button deleted since it was recorded, and that button is skipped.
    void GiveClickFocusBack() {
        for (const auto& [button, policy] : clickFocus_)
            if (button) button->setFocusPolicy(policy);
        clickFocus_.clear();
    }

    QWidget* box_;
    QElapsedTimer shown_;
    QTimer clickFocusBack_;
    std::vector<std::pair<QPointer<QAbstractButton>, Qt::FocusPolicy>> clickFocus_;
};

}  // namespace

void GuardActivation(QWidget* box) {
    // Owned by the box through its QObject parent, so the guard is deleted with it.
    new ActivationGuard(box);
}

void FormBeep() {
    BeepHandler()();
}

void SetBeepHandler(std::function<void()> handler) {
    // An empty handler brings back the default beep; calling an empty std::function from FormBeep
    // would throw.
    BeepHandler() = handler ? std::move(handler) : [] { QApplication::beep(); };
}

HoverGroup::HoverGroup(QWidget* window, Color restColor, Color hoverColor, CursorTest test)
    : QObject(window), window_(window), restColor_(restColor), hoverColor_(hoverColor), test_(test) {
    // Mouse tracking makes moves arrive without a pressed button. The leave check runs from
    // construction on, and LeaveCheckTimer lets callers stop or drive it.
    window_->setMouseTracking(true);
    window_->installEventFilter(this);
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, [this] { ResetIfCursorOutside(); });
    timer_.start();
}

void HoverGroup::AddButton(QWidget* button) {
    // Held through QPointer, so a deleted button is skipped by ResetAll rather than painted.
    buttons_.emplace_back(button);
    button->installEventFilter(this);
}

void HoverGroup::AddResetArea(QWidget* area) {
    resetAreas_.emplace_back(area);
    area->setMouseTracking(true);
    area->installEventFilter(this);
}

void HoverGroup::ResetAll() {
    for (const auto& button : buttons_) {
        if (button) PaintButtonColor(button, restColor_);
    }
}

void HoverGroup::HoverOver(QWidget* button) {
    // Resetting first leaves only one button in the hover colour, even when the cursor jumps
    // between buttons with no event in between.
    ResetAll();
    PaintButtonColor(button, hoverColor_);
}

void HoverGroup::ResetIfCursorOutside() {
    ResetIfCursorOutside(QCursor::pos());
}

void HoverGroup::ResetIfCursorOutside(QPoint cursor) {
    // A Form test leaves the caption strip out, so a cursor over the title bar resets the buttons.
    const bool inside =
        test_ == CursorTest::Form ? IsCursorOverForm(window_, cursor) : IsCursorOverDialog(window_, cursor);
    if (!inside) ResetAll();
}

QWidget* HoverGroup::ButtonAt(QWidget* child) const {
    // Walks up from the widget under the cursor, so a child inside a button still finds that
    // button. The walk stops at the window, and null yields null.
    for (QWidget* widget = child; widget && widget != window_; widget = widget->parentWidget()) {
        for (const auto& button : buttons_) {
            if (button == widget) return widget;
        }
    }
    return nullptr;
}

bool HoverGroup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::MouseMove) {
        // A move over a child that passes it on arrives here too.
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Over the bare background childAt returns null, which finds no button and resets all.
        if (QWidget* button = ButtonAt(window_->childAt(position))) {
            HoverOver(button);
        } else {
            ResetAll();
        }
    } else if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        if (QWidget* button = ButtonAt(qobject_cast<QWidget*>(watched))) {
            HoverOver(button);
        } else {
            for (const auto& area : resetAreas_) {
                if (area == watched) ResetAll();
            }
        }
    }
    // The filter never consumes an event, so the watched widget still handles it.
    return QObject::eventFilter(watched, event);
}

ControlsLock::ControlsLock(QWidget* window) : window_(window) {
    // A null window makes the lock do nothing. Disabling the window disables its children for Qt
    // while each keeps its own flag, so ones disabled beforehand stay disabled afterwards.
    if (window_) {
        wasEnabled_ = window_->isEnabled();
        window_->setEnabled(false);
    }
}

ControlsLock::~ControlsLock() {
    // QPointer lets the destructor skip a window deleted while the lock was held.
    if (window_) window_->setEnabled(wasEnabled_);
}

}  // namespace dorvane
