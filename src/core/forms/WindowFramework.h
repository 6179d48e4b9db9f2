#pragma once
// The small framework every window repeats: its colours, sizes in twips, the topmost switch keyed
// by window code, the cursor tests of the hover timers, hover highlighting of buttons, and the lock
// of a window's controls while a modal message is up.

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

#include "core/WindowRules.h"
#include "core/state/Color.h"

class QPushButton;
class QWidget;

namespace dorvane {

QColor ToQColor(Color color);
Color FromQColor(const QColor& color);
// The desktop's button face colour, for ButtonFaceColor at start-up.
Color SystemButtonFaceColor();

// Places a widget by its twips geometry (relative to its parent).
void PlaceTwips(QWidget* widget, long left, long top, long width, long height);
void ResizeTwips(QWidget* widget, long width, long height);

// The width in pixels a push button needs to show the caption whole in its own font and style.
int CaptionWidth(const QPushButton* button, const QString& caption);

// Window back colour.
void PaintWindow(QWidget* window, Color back);
// Text colour of a label or any other widget that draws text on its parent.
void PaintText(QWidget* widget, Color text);
// Back colour of a text box, list or filled shape.
void PaintControlBack(QWidget* widget, Color back);
// Back colour of a button (command or picture button). Writes only when the colour differs from
// the current one, so that repeated mouse moves do not repaint; returns whether it wrote.
bool PaintButtonColor(QWidget* button, Color color);
Color ButtonColor(const QWidget* button);

// Topmost switch keyed by window code: On places the window of that code above the others; a
// code without a window does nothing. A window turns itself on before it is first shown (the
// window system takes the hint when the window is created). Turning it off on a visible window
// would re-create the window, so Off only clears the hint of a hidden one.
enum class Topmost { Off, On };
void SetFormTopmost(int formCode, Topmost topmost);

// Cursor tests of the hover timers: inside the window's outer rectangle, edges included; for the
// main-size windows the caption and menu bar (the top FormCaptionMargin pixels) count as outside.
bool IsCursorOverDialog(const QWidget* form);
bool IsCursorOverDialog(const QWidget* form, QPoint cursor);
bool IsCursorOverForm(const QWidget* form);
bool IsCursorOverForm(const QWidget* form, QPoint cursor);

// A message box ignores mouse and key activation of its buttons for this long after it appears,
// and key repeats at any time: the second click of a double-click, or a held Enter, that answered
// one box lands on the next one under the pointer, and no single gesture may answer two questions.
constexpr int ActivationGuardMilliseconds = 500;
// Puts that guard on a message box: on its buttons (those it holds when shown) and on the keys
// the box itself would take as a click of its default button. Escape stays free (it is Cancel).
void GuardActivation(QWidget* box);

// The beep of the windows; tests replace it to count beeps.
void FormBeep();
void SetBeepHandler(std::function<void()> handler);

// Hover highlighting of one window's buttons: moving over a button resets all of them and paints
// that one in the hover colour; moving over the window's background or a label resets all; the
// 500 ms timer resets all when the cursor has left the window (a button never notices that).
class HoverGroup : public QObject {
    Q_OBJECT
  public:
    enum class CursorTest { Dialog, Form };

    HoverGroup(QWidget* window, Color restColor, Color hoverColor, CursorTest test = CursorTest::Dialog);

    void AddButton(QWidget* button);
    // A label or other area on the background: moving over it resets all buttons.
    void AddResetArea(QWidget* area);
    // Paints every button in the rest colour where it differs (the windows' ClearHoverBorders).
    void ResetAll();
    // Resets all, then paints the button in the hover colour.
    void HoverOver(QWidget* button);
    // The timer's check, also callable with a given cursor position.
    void ResetIfCursorOutside();
    void ResetIfCursorOutside(QPoint cursor);

    QTimer& LeaveCheckTimer() { return timer_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* ButtonAt(QWidget* child) const;

    QWidget* window_;
    Color restColor_;
    Color hoverColor_;
    CursorTest test_;
    std::vector<QPointer<QWidget>> buttons_;
    std::vector<QPointer<QWidget>> resetAreas_;
    QTimer timer_;
};

// Disables a window, and with it every control on it, while a modal message is up; the window's
// previous state comes back when the lock ends. Controls that were disabled before stay disabled.
class ControlsLock {
  public:
    explicit ControlsLock(QWidget* window);
    ~ControlsLock();
    ControlsLock(const ControlsLock&) = delete;
    ControlsLock& operator=(const ControlsLock&) = delete;

  private:
    QPointer<QWidget> window_;
    bool wasEnabled_ = false;
};

}  // namespace dorvane
