#include "core/DialogRules.h"
#include "core/State.h"

#include <gtest/gtest.h>

#include <vector>

namespace dorvane {
namespace {

// 100 twips per character, so widths read off the text.
long HundredPerChar(std::string_view line) {
    return 100 * static_cast<long>(line.size());
}

TEST(MessageRules, ClosedWithoutButtonsNeverConsents) {
    EXPECT_EQ(ClosedMessageAnswer(MessageButtonSet::Ok), Answer::Ok);
    EXPECT_EQ(ClosedMessageAnswer(MessageButtonSet::YesNo), Answer::No);
    EXPECT_EQ(ClosedMessageAnswer(static_cast<MessageButtonSet>(0)), Answer::No);
    EXPECT_EQ(ClosedMessageAnswer(static_cast<MessageButtonSet>(7)), Answer::No);
}

TEST(MessageRules, WidthFollowsTheWidestLineIncludingTheLast) {
    struct Case {
        std::string text;
        long width;
    };
    const Case cases[] = {
        {"HELLO", 500 + 800},
        {"\n\nSHORT\n\nLONGER LINE", 1100 + 800},  // the last line is the widest
        {"WIDEST LINE\nA", 1100 + 800},
        {"", 800},
        {"AB\n", 200 + 800},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageWindowSize(c.text, HundredPerChar, 195, 375).Width, c.width) << c.text;
    }
}

TEST(MessageRules, HeightStaysAtDesignUntilTheTextWouldReachTheButtons) {
    const long lineHeight = 195;
    const long buttonHeight = 375;
    for (const std::string text : {"ONE", "\n\nTWO\n\nLINES"}) {
        const TwipsSize size = MessageWindowSize(text, HundredPerChar, lineHeight, buttonHeight);
        EXPECT_EQ(size.Height, 1850) << text;
    }
    // Six lines and more grow the window: the last line ends above the buttons.
    for (int lines : {6, 7, 12, 30}) {
        std::string text = "LINE";
        for (int i = 1; i < lines; ++i) text += "\nLINE";
        const TwipsSize size = MessageWindowSize(text, HundredPerChar, lineHeight, buttonHeight);
        const long textBottom = 140 + lines * lineHeight;
        EXPECT_GT(size.Height, 1850) << lines;
        EXPECT_LE(textBottom, MessageButtonTop(size.Height, buttonHeight)) << lines;
    }
}

TEST(MessageRules, ButtonsSitAboveTheBottomEdge) {
    EXPECT_EQ(MessageButtonTop(1850, 375), 1156);  // 1850 - 693.75
    EXPECT_EQ(MessageButtonTop(1850, 400), 1110);
}

TEST(EnterRules, CharacterCountText) {
    EXPECT_EQ(EnterCountText(0), "");
    EXPECT_EQ(EnterCountText(1), "(1 character)");
    EXPECT_EQ(EnterCountText(2), "(2 characters)");
    EXPECT_EQ(EnterCountText(128), "(128 characters)");
}

TEST(WaitRules, PercentageIsScaledAndRoundedHalfToEven) {
    struct Case {
        int erasing;
        long percent, num, den;
        long shown, percentAfter;
    };
    const Case cases[] = {
        {1, 100, 1, 3, 33, 100},
        {1, 50, 1, 1, 50, 50},
        {1, 5, 1, 2, 2, 5},  // 2.5 rounds to 2
        {1, 7, 1, 2, 4, 7},  // 3.5 rounds to 4
        {1, 100, 2, 3, 67, 100},
        {0, 30, 1, 3, 33, 100},  // no wiping follows: the phase reaches 100
        {0, 0, 1, 1, 100, 100},
        {1, 100, 5000000, 5000000, 100, 100},  // the product does not overflow 32 bits
        {1, 40, 3, 0, 40, 40},                 // a total of 0 counts as done
    };
    for (const Case& c : cases) {
        State state;
        state.Settings.ErasingStandard = c.erasing;
        state.Dialog.WaitScaleNum = c.num;
        state.Dialog.WaitScaleDen = c.den;
        long percent = c.percent;
        EXPECT_EQ(WaitPercentageValue(state, percent), c.shown) << c.percent << " " << c.num << "/" << c.den;
        EXPECT_EQ(percent, c.percentAfter);
    }
}

TEST(WaitRules, PercentageTextHasTheSignBlank) {
    EXPECT_EQ(WaitPercentageText(33), " 33 %");
    EXPECT_EQ(WaitPercentageText(0), " 0 %");
    EXPECT_EQ(WaitPercentageText(100), " 100 %");
    EXPECT_EQ(WaitPercentageText(-5), "-5 %");
}

// A bar just wide enough for cells 0 to 30.
constexpr long ThirtyOneCells = 30 + 285 * 30 + 255;

TEST(BarRules, CellCountOfTheHostWidth) {
    // Only whole cells: the last one lit ends inside the width (cell 30 of the 8670-twip list
    // window would end at 8835).
    EXPECT_EQ(BarCellCount(8670), 29);
    EXPECT_EQ(BarCellCount(30 + 285 * 12 + 255), 12);
    EXPECT_EQ(BarCellCount(30 + 285 * 12 + 254), 11);
    EXPECT_EQ(BarCellCount(284), 0);
    EXPECT_EQ(BarCellCount(0), 0);
    EXPECT_EQ(BarCellCount(30 + 285 * 49 + 255), 49);
    EXPECT_EQ(BarCellCount(30 + 285 * 80), 49);  // a wider host lights no cell beyond the last
    for (long width = 285; width < 30 + 285 * 50; width += 7)
        EXPECT_LE(BarCellLeft(static_cast<int>(BarCellCount(width))) + BarCellWidth, width) << width;
}

TEST(BarRules, PaintLightsCellsOnceAndNeverHides) {
    BarProgress bar;
    // The first call lays the bar out; value 0 lights the first cell.
    BarStep step = bar.Paint(0, 0, 100, ThirtyOneCells);
    EXPECT_TRUE(step.Relayout);
    EXPECT_TRUE(step.Show);
    EXPECT_EQ(step.First, 0);
    EXPECT_EQ(step.Last, 0);

    step = bar.Paint(0, 50, 100, ThirtyOneCells);
    EXPECT_FALSE(step.Relayout);
    EXPECT_EQ(step.First, 0);
    EXPECT_EQ(step.Last, 15);

    // The same value again touches nothing.
    step = bar.Paint(0, 50, 100, ThirtyOneCells);
    EXPECT_FALSE(step.Show);

    step = bar.Paint(0, 100, 100, ThirtyOneCells);
    EXPECT_EQ(step.First, 15);
    EXPECT_EQ(step.Last, 30);  // 31 cells, 0 to 30
    EXPECT_EQ(bar.LitCount, 30);

    // A smaller value shows nothing new and hides nothing.
    step = bar.Paint(0, 10, 100, ThirtyOneCells);
    EXPECT_TRUE(step.Show);
    EXPECT_GT(step.First, step.Last);
    EXPECT_EQ(bar.LitCount, 3);

    // Another type lays out again and starts at cell 0.
    step = bar.Paint(1, 20, 100, ThirtyOneCells);
    EXPECT_TRUE(step.Relayout);
    EXPECT_EQ(bar.CurrentBarType, 1);
    EXPECT_EQ(step.First, 0);
    EXPECT_EQ(step.Last, 6);

    bar.Initialize();
    EXPECT_EQ(bar.CurrentBarType, -1);
    EXPECT_EQ(bar.LitCount, 0);
    EXPECT_TRUE(bar.Paint(1, 20, 100, ThirtyOneCells).Relayout);
}

TEST(BarRules, OutOfRangeValuesStayWithinTheCells) {
    struct Case {
        long value, maximum, last;
    };
    const Case cases[] = {
        {0, 0, 30},                                             // nothing to do is done
        {5, -1, 30},   {500, 100, 30},                          // beyond the maximum: the last cell
        {-20, 100, 0}, {3000000000L / 2, 3000000000L / 2, 30},  // sizes beyond 32 bits
    };
    for (const Case& c : cases) {
        BarProgress bar;
        const BarStep step = bar.Paint(0, c.value, c.maximum, ThirtyOneCells);
        EXPECT_EQ(step.Last, c.last) << c.value << "/" << c.maximum;
        EXPECT_EQ(step.First, 0);
    }
}

}  // namespace
}  // namespace dorvane
