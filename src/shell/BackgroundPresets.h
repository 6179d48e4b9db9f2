#pragma once
// The colour chooser's rules: the Default and named preset buttons, how a colour is split into the
// three components the settings store, the value labels and the random swatches.

#include <array>
#include <string>
#include <string_view>

#include "core/state/Color.h"
#include "core/state/Look.h"
#include "core/state/Settings.h"

namespace dorvane {

struct State;

// The chooser's buttons: 0 Cancel, 1 OK, 2 Default, 3..11 the named presets, 12 new swatches.
constexpr int BackgroundButtonCount = 13;
constexpr int DefaultColorButton = 2;
constexpr int FirstPresetButton = 3;
constexpr int LastPresetButton = 11;
constexpr int ChangeColorsButton = 12;

// The caption of button item.
std::string_view BackgroundButtonCaption(int item);
// The colour button item (Default or a named preset) gives; Default is the start-up's default.
Color PresetColor(const Look& look, int item);

// Red, green and blue of a colour into the settings' components.
void SplitBackgroundColor(Color color, Settings& settings);

// "Red:  ", "Green: " or "Blue:  " (component 0, 1, 2) and the value.
std::string ComponentLabel(int component, int value);

constexpr int SwatchCount = 162;
constexpr int SwatchesPerRow = 18;
// Draws the swatch colours from the program's random sequence (not reseeded), with the
// arguments taken from the scrambling table by the seconds of timeText ("HH:MM:SS").
std::array<Color, SwatchCount> RandomSwatches(State& st, std::string_view timeText);

}  // namespace dorvane
