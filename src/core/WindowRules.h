#pragma once
// The rules every window shares: sizes in twips, the background text colour, the window codes of
// the topmost switch and the cursor test. Plain functions, so the windows stay thin and the rules
// can be tested without a display.

#include <string_view>

#include "core/state/Color.h"
#include "core/state/Look.h"
#include "core/state/Settings.h"

namespace dorvane {

// Window geometry is given in twips; the screen has 15 twips per logical pixel.
constexpr int TwipsPerPixel = 15;
// Nearest whole pixel (halves away from zero), so that -1000 twips lands off-window as -67.
int TwipsToPixels(long twips);
constexpr long PixelsToTwips(int pixels) {
    return static_cast<long>(pixels) * TwipsPerPixel;
}

// Labels drawn on a background: white when red + green + blue is below 385, else black.
Color BackgroundTextColorFor(Color background);
// BackgroundColor and BackgroundTextColor from the three components of the settings.
void SetBackgroundColors(const Settings& settings, Look& look);

// The window a topmost code stands for; empty for a code that has no window (9, 24, ...).
std::string_view TopmostFormName(int formCode);

// Main-size windows count their caption and menu bar (this many pixels below the top edge) as
// outside the window.
constexpr int FormCaptionMargin = 47;
// The cursor test of the hover timers, in screen pixels, edges included.
bool CursorInsideWindow(int x, int y, int left, int top, int width, int height, int topMargin = 0);

}  // namespace dorvane
