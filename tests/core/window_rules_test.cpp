/*
 * Tests for window rules: the threshold that picks black or white text over a background,
 * background colours built from settings, rounding between twips and pixels, the window named by
 * each topmost code, the edge-inclusive cursor hit test, and the Windows-1252 byte mapping. Each
 * case table pairs an input with its expected output.
 */
#include "core/WindowRules.h"

#include <gtest/gtest.h>

#include "core/state/Color.h"
#include "core/state/Look.h"
#include "core/state/Settings.h"
#include "platform/Windows1252.h"

namespace dorvane {
namespace {

// The rule uses the plain sum of the three components: 128+128+128 = 384 keeps white text, while
// 128+128+129 = 385 turns it black.
TEST(WindowRules, TextColourTurnsBlackAtSum385) {
    const Color white = Rgb(255, 255, 255);
    const Color black = Rgb(0, 0, 0);
    struct Case {
        Color background;
        Color text;
    };
    const Case cases[] = {
        {Rgb(128, 128, 128), white},  // 384
        {Rgb(128, 128, 129), black},  // 385
        {Rgb(0, 0, 0), white},       {Rgb(255, 255, 255), black},
        {Rgb(167, 187, 184), black},  // the default background
        {Rgb(255, 129, 0), white},    // 384 with the weight in one component
        {Rgb(0, 130, 255), black},    // 385 the other way round
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BackgroundTextColorFor(c.background), c.text) << std::hex << c.background;
    }
}

TEST(WindowRules, BackgroundColoursFollowTheSettings) {
    Settings settings;
    Look look;
    settings.BackgroundRed = 10;
    settings.BackgroundGreen = 20;
    settings.BackgroundBlue = 30;
    SetBackgroundColors(settings, look);
    // Red 10 is 0x0A, green 20 is 0x14 and blue 30 is 0x1E, packed as 0x1E140A. Their sum of 60 is
    // below 385, so the text is white.
    EXPECT_EQ(look.BackgroundColor, 0x1E140Au);  // red in the low byte
    EXPECT_EQ(look.BackgroundTextColor, Rgb(255, 255, 255));
    settings.BackgroundBlue = 255;
    settings.BackgroundGreen = 255;
    SetBackgroundColors(settings, look);
    // 10+255+255 = 520 reaches the threshold, so the text colour is recomputed as black.
    EXPECT_EQ(look.BackgroundTextColor, Rgb(0, 0, 0));
}

// Conversion divides by 15 and rounds to the nearest pixel: 7/15 = 0.47 gives 0, 8/15 = 0.53 gives
// 1, and -1000/15 = -66.7 gives -67.
TEST(WindowRules, TwipsAreFifteenToThePixel) {
    EXPECT_EQ(TwipsToPixels(15), 1);
    EXPECT_EQ(TwipsToPixels(8670), 578);
    EXPECT_EQ(TwipsToPixels(800), 53);    // 53.3
    EXPECT_EQ(TwipsToPixels(1850), 123);  // 123.3
    EXPECT_EQ(TwipsToPixels(170), 11);    // 11.3
    EXPECT_EQ(TwipsToPixels(435), 29);
    EXPECT_EQ(TwipsToPixels(7), 0);
    EXPECT_EQ(TwipsToPixels(8), 1);
    EXPECT_EQ(TwipsToPixels(-1000), -67);
    EXPECT_EQ(PixelsToTwips(578), 8670);
}

TEST(WindowRules, TopmostCodesNameTheirWindows) {
    const std::pair<int, std::string_view> cases[] = {
        {1, "FormBackup"},
        {3, "FormWait"},
        {8, "FormPassword"},
        {10, "FormAbout"},
        {12, "FormEnter"},
        {15, "FormMessage"},
        {16, "FormLoad"},
        {17, "FormMemoryStatus"},
        {19, "FormBackground"},
        {23, "FormMemo"},
        {25, "FormWipe"},  // a code of its own, not the memory status window's
        // Codes without a window.
        {9, ""},
        {24, ""},
        {0, ""},
        {-1, ""},
        {100, ""},
    };
    // Codes with no window, including 0, negatives and large values, give an empty name.
    for (const auto& [code, name] : cases) EXPECT_EQ(TopmostFormName(code), name) << code;
}

TEST(WindowRules, CursorTestIncludesTheEdges) {
    // A window at (100, 200), 300 x 150 pixels.
    struct Case {
        int x, y, margin;
        bool inside;
    };
    const Case cases[] = {
        {100, 200, 0, true},  {400, 350, 0, true},  {99, 200, 0, false},   {401, 250, 0, false},
        {250, 199, 0, false}, {250, 351, 0, false}, {250, 246, 47, false},  // caption bar
        {250, 247, 47, true}, {250, 350, 47, true}, {100, 200, 47, false},
    };
    // The window spans x 100 to 400 and y 200 to 350 with both edges inside. A margin of 47 moves
    // the top edge down to 247, so 246 counts as outside.
    for (const Case& c : cases) {
        EXPECT_EQ(CursorInsideWindow(c.x, c.y, 100, 200, 300, 150, c.margin), c.inside)
            << c.x << "," << c.y << " margin " << c.margin;
    }
}

TEST(Windows1252, EveryByteRoundTrips) {
    for (int byte = 0; byte < 256; ++byte) {
        // All 256 bytes, including the 0x80–0x9F range, must map to a character that maps back to
        // the same byte.
        const auto back = UnicodeToWindows1252(Windows1252ToUnicode(static_cast<unsigned char>(byte)));
        ASSERT_TRUE(back.has_value()) << byte;
        EXPECT_EQ(*back, byte);
    }
}

TEST(Windows1252, HighRangeAndMissingCharacters) {
    EXPECT_EQ(Windows1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(Windows1252ToUnicode(0x9F), U'\u0178');
    EXPECT_EQ(Windows1252ToUnicode(0xE9), U'\u00E9');
    EXPECT_EQ(UnicodeToWindows1252(U'\u2122'), 0x99);
    // Characters that have no Windows-1252 byte give an empty optional.
    EXPECT_FALSE(UnicodeToWindows1252(U'\u0100').has_value());
    EXPECT_FALSE(UnicodeToWindows1252(U'\u0080').has_value());  // its byte shows the euro sign
    EXPECT_FALSE(UnicodeToWindows1252(U'\U0001F600').has_value());
}

}  // namespace
}  // namespace dorvane
