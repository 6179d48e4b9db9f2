#pragma once
// The plain rules behind the message, entry and wait windows and the progress bar: sizes, the
// answer a dialog gives when it is closed without its buttons, texts, and which progress cells to
// light. The windows call these; they hold no state of their own beyond the bar's.

#include <functional>
#include <string>
#include <string_view>

#include "core/state/DialogKinds.h"

namespace dorvane {

struct State;

struct TwipsSize {
    long Width = 0;
    long Height = 0;
};

// Message window. The answer a message gives when it is closed by the window manager or Escape:
// OK for an OK-only message, and No otherwise, never an earlier answer.
Answer ClosedMessageAnswer(MessageButtonSet messageButtons);
// Window size for a text: the widest line (the last one included) + 800 twips wide, and 1850
// twips high, or higher when the lines would reach the buttons. lineWidth measures one line in
// twips in the window's font.
TwipsSize MessageWindowSize(const std::string& text, const std::function<long(std::string_view)>& lineWidth,
                            long lineHeight, long buttonHeight);
// Top of the buttons for a window height.
long MessageButtonTop(long windowHeight, long buttonHeight);

// Entry window: the character count "(n character[s])", empty when there is nothing to count.
std::string EnterCountText(long count);

// Wait window: the percentage shown for a phase that reaches percent. With no wiping to follow
// (ErasingStandard 0) the phase reaches 100, and the caller's percent becomes 100 too. The value
// is percent x WaitScaleNum / WaitScaleDen, halves to even; a total of 0 counts as done.
long WaitPercentageValue(const State& state, long& percent);
// " 33 %": the runtime's display form of the number, then " %".
std::string WaitPercentageText(long value);

// Progress bar: two rows of 50 cells, 255 twips wide and 285 twips apart from 30 twips.
constexpr int BarCellTotal = 50;
constexpr long BarCellWidth = 255;
constexpr long BarCellLeft(int index) {
    return 30 + 285L * index;
}
// Highest cell index the bar's width can light, within the cells: the last cell lit ends inside
// the width. The width is the window's inside, not its outer width, so a cell begun near the
// edge would run past it.
long BarCellCount(long barWidth);

// What one PaintBar call does to the cells.
struct BarStep {
    bool Relayout = false;  // lay the cells out for the new bar type first
    bool Show = false;      // show the cells First .. Last (nothing when First > Last)
    long First = 0;
    long Last = -1;
};

// The bar's own state: the type laid out (-1 none yet) and the highest cell index shown.
struct BarProgress {
    int CurrentBarType = -1;
    long LitCount = 0;

    void Initialize() {
        CurrentBarType = -1;
        LitCount = 0;
    }
    // Cells already shown stay shown; a smaller value hides nothing. A maximum of 0 or less
    // counts as done, and values outside 0..maximum light no cell beyond the ends.
    BarStep Paint(int barType, long value, long maximum, long barWidth);
};

}  // namespace dorvane
