/*
 * Tests the background colour dialog's helpers. PresetColor and BackgroundButtonCaption give each
 * button's colour and caption, and BackgroundTextColorFor picks black or white text by brightness.
 * SplitBackgroundColor stores a colour into the settings' three components, and ComponentLabel
 * formats the value labels. RandomSwatches must draw from the state's running random sequence
 * rather than a sequence of its own.
 */
#include <gtest/gtest.h>

#include "core/State.h"
#include "core/WindowRules.h"
#include "crypto/MixTables.h"
#include "shell/BackgroundPresets.h"

namespace dorvane {
namespace {

TEST(BackgroundPresets, ButtonsGiveTheirColours) {
    Look look;
    // Unusual values, so the Default button's colour can only have come from these fields.
    look.DefaultBackgroundRed = 167;
    look.DefaultBackgroundGreen = 187;
    look.DefaultBackgroundBlue = 184;
    struct Case {
        int item;
        const char* caption;
        Color color;
    };
    // Items 2 to 11 are the colour buttons; 0, 1 and 12 are the Cancel, OK and Change colors
    // buttons checked below.
    const Case cases[] = {
        {2, "Default", Rgb(167, 187, 184)}, {3, "Blue 1", Rgb(175, 200, 220)},
        {4, "Blue 2", Rgb(58, 110, 165)},   {5, "Blue 3", Rgb(20, 60, 145)},
        {6, "Green 1", Rgb(25, 145, 120)},  {7, "Green 2", Rgb(120, 210, 200)},
        {8, "Grey 1", Rgb(212, 208, 200)},  {9, "Grey 2", Rgb(192, 192, 192)},
        {10, "Pink", Rgb(255, 170, 225)},   {11, "Velvet", Rgb(135, 35, 110)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PresetColor(look, c.item), c.color) << c.caption;
        EXPECT_EQ(BackgroundButtonCaption(c.item), c.caption);
    }
    EXPECT_EQ(BackgroundButtonCaption(0), "Cancel");
    EXPECT_EQ(BackgroundButtonCaption(1), "OK");
    EXPECT_EQ(BackgroundButtonCaption(12), "Change colors");
    // Default follows the start-up's default, not a fixed copy.
    look.DefaultBackgroundRed = 1;
    // Changing the look after the first call changes the result, so the colour is read from the
    // look on each call.
    EXPECT_EQ(PresetColor(look, 2), Rgb(1, 187, 184));
}

TEST(BackgroundPresets, TextIsWhiteBelowASumOf385) {
    // The sum of the three components decides: 255+129+0 = 384 still gives white text, and
    // 255+130+0 = 385 gives black.
    const std::pair<Color, Color> cases[] = {
        {Rgb(167, 187, 184), Rgb(0, 0, 0)},      // Default, 538
        {Rgb(20, 60, 145), Rgb(255, 255, 255)},  // Blue 3, 225
        {Rgb(255, 129, 0), Rgb(255, 255, 255)},  // 384
        {Rgb(255, 130, 0), Rgb(0, 0, 0)},        // 385
        {Rgb(0, 0, 0), Rgb(255, 255, 255)},     {Rgb(255, 255, 255), Rgb(0, 0, 0)},
    };
    for (const auto& [background, text] : cases) EXPECT_EQ(BackgroundTextColorFor(background), text);
}

TEST(BackgroundPresets, ColourSplitsIntoTheSettingsComponents) {
    Settings s;
    // Each colour must come back unchanged from its three stored components, including both
    // extremes.
    for (const Color color : {Rgb(167, 187, 184), Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(1, 2, 3)}) {
        SplitBackgroundColor(color, s);
        EXPECT_EQ(Rgb(s.BackgroundRed, s.BackgroundGreen, s.BackgroundBlue), color);
    }
    SplitBackgroundColor(Rgb(10, 20, 30), s);
    EXPECT_EQ(s.BackgroundRed, 10);
    EXPECT_EQ(s.BackgroundGreen, 20);
    EXPECT_EQ(s.BackgroundBlue, 30);
}

TEST(BackgroundPresets, ValueLabels) {
    // The padding after the colon differs per component, and the number is written in decimal
    // without padding.
    EXPECT_EQ(ComponentLabel(0, 167), "Red:  167");
    EXPECT_EQ(ComponentLabel(1, 0), "Green: 0");
    EXPECT_EQ(ComponentLabel(2, 255), "Blue:  255");
}

TEST(BackgroundPresets, SwatchesContinueTheProgramsRandomSequence) {
    State st;
    InitMixTables(st.Cipher, st.Random);
    // A copy of the generator's state before the draws, so the same numbers can be replayed.
    const RuntimeRandom start = st.Random;
    const auto swatches = RandomSwatches(st, "14:05:09");

    // Three draws per swatch, red first, each Int(Rnd x 255): the same numbers the sequence gives.
    RuntimeRandom replay = start;
    for (const Color swatch : swatches) {
        // The cast truncates the product, as Int does.
        const int red = static_cast<int>(replay.Next() * 255.0);
        const int green = static_cast<int>(replay.Next() * 255.0);
        const int blue = static_cast<int>(replay.Next() * 255.0);
        ASSERT_EQ(swatch, Rgb(red, green, blue));
    }
    // Equal states after the replay mean the swatches used exactly three draws each and nothing
    // more.
    EXPECT_EQ(st.Random.State(), replay.State());

    // Drawn again, they differ: the sequence goes on and is never reseeded.
    const auto again = RandomSwatches(st, "14:05:09");
    // The second call continues from where the first stopped, so the same time text gives new
    // colours.
    EXPECT_NE(again, swatches);
    for (const Color swatch : swatches) {
        // Each byte of the packed colour must stay at or below 254.
        EXPECT_LE(swatch & 0xFF, 254u);
        EXPECT_LE((swatch >> 8) & 0xFF, 254u);
        EXPECT_LE(swatch >> 16, 254u);
    }
}

}  // namespace
}  // namespace dorvane
