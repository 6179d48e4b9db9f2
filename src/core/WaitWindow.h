#pragma once
// The wait window as long work puts it up: its text and look in the exchange cells, centred on a
// point, painted before the work starts.

#include <string>

#include "core/Ui.h"
#include "core/state/DialogKinds.h"

namespace dorvane {

struct DialogExchange;
struct Look;

// The centre of the main window's start position. The start-up centres the main window on the
// screen, so this is the screen's centre wherever the window has been moved since.
WaitCentre MainWindowCentre(const Look& look);

// Shows the wait window with text in style, centred on centre, and gives the events a turn so it
// paints before the work starts.
void ShowWaitWindow(Ui& ui, DialogExchange& cells, const std::string& text, WaitWindowStyle style,
                    WaitCentre centre);

}  // namespace dorvane
