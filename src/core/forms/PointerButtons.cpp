/*
 * Reports whether any mouse button is held. Under xcb it asks the X server directly, so the answer
 * covers drags owned by other programs; otherwise it uses Qt's own record.
 */
#include "core/forms/PointerButtons.h"

#include <QGuiApplication>

#if DORVANE_HAVE_X11
// After the Qt headers: Xlib defines macros (None, Bool, Status) that Qt's headers also use.
#include <X11/Xlib.h>
#endif

namespace dorvane {

bool PointerButtonHeld() {
#if DORVANE_HAVE_X11 && QT_CONFIG(xcb)
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            Display* display = x11->display();
            Window root = 0, child = 0;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned int mask = 0;
            // If there is no display or the query fails, control falls through to Qt's own button
            // record.
            if (display && XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY,
                                         &x, &y, &mask))
                return (mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) != 0;
        }
    }
#endif
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

}  // namespace dorvane
