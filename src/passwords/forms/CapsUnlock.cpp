#include "passwords/forms/CapsUnlock.h"

#include <QGuiApplication>

#if DORVANE_HAVE_X11
// After the Qt headers: Xlib defines macros (None, Bool, Status) that Qt's headers also use.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace dorvane {

bool CapsUnlockOnDisplay(void* display) {
#if DORVANE_HAVE_X11
    auto* x11 = static_cast<Display*>(display);
    if (!x11) return false;
    XkbStateRec state{};
    if (XkbGetState(x11, XkbUseCoreKbd, &state) != Success) return false;
    // Locked on, and not merely held down at this moment.
    if ((state.locked_mods & LockMask) == 0 || (state.base_mods & LockMask) != 0) return false;
    if (!XkbLockModifiers(x11, XkbUseCoreKbd, LockMask, 0)) return false;
    XFlush(x11);
    return true;
#else
    (void)display;
    return false;
#endif
}

void CapsUnlock() {
#if DORVANE_HAVE_X11 && QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        CapsUnlockOnDisplay(x11->display());
#endif
}

}  // namespace dorvane
