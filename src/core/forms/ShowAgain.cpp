/*
 * Shows a hidden window again, on X11 first turning a leftover start-iconic hint back to normal.
 */
#include "core/forms/ShowAgain.h"

#include <QGuiApplication>
#include <QWidget>

#if DORVANE_HAVE_X11
// After the Qt headers: Xlib defines macros (None, Bool, Status) that Qt's headers also use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace dorvane {

namespace {

void ForgetStartMinimised(QWidget* window) {
#if DORVANE_HAVE_X11 && QT_CONFIG(xcb)
    // Only xcb has these hints; on any other platform, or with no display or native window yet,
    // nothing changes.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !window->testAttribute(Qt::WA_WState_Created)) return;
    const auto id = static_cast<Window>(window->winId());
    XWMHints* hints = XGetWMHints(display, id);
    if (!hints) return;
    if ((hints->flags & StateHint) && hints->initial_state == IconicState) {
        hints->initial_state = NormalState;
        XSetWMHints(display, id, hints);
        XFlush(display);
    }
    // XGetWMHints allocates the hints, so they are freed whether or not they were rewritten.
    XFree(hints);
#else
    (void)window;
#endif
}

}  // namespace

void ShowAgain(QWidget* window) {
    // A window hidden while minimised keeps the hint and comes back minimised.
    if (!window->isVisible() && !window->isMinimized()) ForgetStartMinimised(window);
    window->show();
}

}  // namespace dorvane
