#pragma once
// Turns Caps Lock off before a password is typed, so that it is not typed in capitals by accident.
// Only an X11 session (the xcb platform) lets a program switch the keyboard's lock; under Wayland
// and on the offscreen platform the compositor owns it, and this does nothing.

namespace dorvane {

// Releases Caps Lock when it is locked on and its key is not held down.
void CapsUnlock();

// The X11 step on an open display connection (a Display*): true when it released the lock.
// Without X11 support in the build it does nothing and answers false.
bool CapsUnlockOnDisplay(void* display);

}  // namespace dorvane
