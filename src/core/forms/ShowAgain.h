#pragma once
// Windows hidden while a dialog or another window stands in for them, and shown again after.

class QWidget;

namespace dorvane {

// Shows a hidden window again in the state Qt keeps for it: minimised, or on screen. Qt minimises a
// window on X11 by writing "start minimised" into its window manager hints as well, and leaves that
// there when the window manager, at the user's request, brings the window back: shown again, the
// window would come up minimised, and to the user the program would have gone. A window not
// minimised is shown without that hint.
void ShowAgain(QWidget* window);

}  // namespace dorvane
