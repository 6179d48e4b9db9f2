/*
 * Gives the colour chooser its button captions and preset colours, splits a chosen colour into the
 * three components Settings stores, labels component values and draws the random swatches. Buttons
 * is indexed by the same item numbers as the header's button constants, so its rows must keep that
 * order. RandomSwatches picks its arguments from the cipher's MixTableA and advances the program's
 * shared random sequence.
 */
#include "shell/BackgroundPresets.h"

#include <cmath>

#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "platform/Runtime.h"

namespace dorvane {

namespace {

struct PresetButton {
    std::string_view Caption;
    int Red, Green, Blue;
};

// Default's zero row is never read for its colour, because PresetColor takes Default from the
// Look.
constexpr std::array<PresetButton, BackgroundButtonCount> Buttons{{
    {"Cancel", 0, 0, 0},
    {"OK", 0, 0, 0},
    {"Default", 0, 0, 0},
    {"Blue 1", 175, 200, 220},
    {"Blue 2", 58, 110, 165},
    {"Blue 3", 20, 60, 145},
    {"Green 1", 25, 145, 120},
    {"Green 2", 120, 210, 200},
    {"Grey 1", 212, 208, 200},
    {"Grey 2", 192, 192, 192},
    {"Pink", 255, 170, 225},
    {"Velvet", 135, 35, 110},
    {"Change colors", 0, 0, 0},
}};

// One component drawn from the sequence: Int(Rnd(argument) x 255).
int DrawComponent(RuntimeRandom& random, double argument) {
    // Rnd's result is scaled by 255 and floored, so a result of 0.5 gives 127.
    return static_cast<int>(std::floor(static_cast<double>(random.Rnd(argument)) * 255.0));
}

}  // namespace

std::string_view BackgroundButtonCaption(int item) {
    if (item < 0 || item >= BackgroundButtonCount) return {};
    return Buttons[static_cast<std::size_t>(item)].Caption;
}

Color PresetColor(const Look& look, int item) {
    if (item == DefaultColorButton)
        return Rgb(look.DefaultBackgroundRed, look.DefaultBackgroundGreen, look.DefaultBackgroundBlue);
    // Any other item indexes Buttons without a check, so it must lie in 0..12.
    const PresetButton& button = Buttons[static_cast<std::size_t>(item)];
    return Rgb(button.Red, button.Green, button.Blue);
}

void SplitBackgroundColor(Color color, Settings& settings) {
    // The colour packs red + green*256 + blue*65536, so 14469295 gives blue 220, a rest of 51375,
    // green 200 and red 175.
    const long value = static_cast<long>(color);
    settings.BackgroundBlue = static_cast<int>(value / 65536);
    const long rest = value - settings.BackgroundBlue * 65536L;
    settings.BackgroundGreen = static_cast<int>(rest / 256);
    settings.BackgroundRed = static_cast<int>(rest - settings.BackgroundGreen * 256L);
}

std::string ComponentLabel(int component, int value) {
    static constexpr std::array<std::string_view, 3> names{"Red:  ", "Green: ", "Blue:  "};
    return std::string(names[static_cast<std::size_t>(component)]) + std::to_string(value);
}

std::array<Color, SwatchCount> RandomSwatches(State& st, std::string_view timeText) {
    // "12:34:56" gives "56"; text shorter than two characters is used whole.
    const std::string seconds(timeText.size() >= 2 ? timeText.substr(timeText.size() - 2) : timeText);
    const auto& table = CipherOf(st).MixTableA;
    const auto entry = [&table](double index) {
        const auto i = static_cast<std::size_t>(index);
        return i < table.size() ? static_cast<double>(table[i]) : 1.0;
    };
    // Seconds "56" pick the table entries 57, 561 and 562, and an index past the table's end gives
    // 1.0.
    const double redArgument = entry(Val(seconds) + 1);
    const double greenArgument = entry(Val(seconds + "1"));
    const double blueArgument = entry(Val(seconds + "2"));
    std::array<Color, SwatchCount> swatches{};
    // Each swatch draws red, green and blue in turn from the shared sequence, 486 draws for 162
    // swatches, so reordering the draws changes the colours.
    for (Color& swatch : swatches) {
        const int red = DrawComponent(RandomOf(st), redArgument);
        const int green = DrawComponent(RandomOf(st), greenArgument);
        const int blue = DrawComponent(RandomOf(st), blueArgument);
        swatch = Rgb(red, green, blue);
    }
    return swatches;
}

}  // namespace dorvane
