#pragma once
// Every box and dialog of the program stands above all of the program's windows, the ones that
// stay on top included, and has the keyboard, whatever window manager runs. A window manager keeps
// a window with the stay-on-top hint above every window without it: a box without the hint opens
// under the list windows, where it cannot be seen while it holds the keyboard. Taking the hint off
// the window below is no way out either: Qt makes a window on screen anew to change its hint, so
// the program never switches it off on a visible window.

class QWidget;

namespace dorvane {

// Gives the box the stay-on-top hint (before it is first shown: the window system reads it when
// the window is made) and, every time it comes on screen, raises it and asks for the focus, which
// the window manager may otherwise leave where it was.
void StandAboveProgramWindows(QWidget* box);

}  // namespace dorvane
