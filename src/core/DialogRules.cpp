/*
 * Sizing and progress arithmetic for the dialogs, in twips, with line widths measured by a
 * caller-supplied function. BarProgress is the only part that keeps state between calls.
 */
#include "core/DialogRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/DialogExchange.h"
#include "core/state/Settings.h"
#include "platform/Runtime.h"

namespace dorvane {

namespace {

constexpr long MessageDesignHeight = 1850;
constexpr long MessageExtraWidth = 800;
constexpr long MessageLabelTop = 140;
// Room kept between the last line of text and the buttons when the window grows.
constexpr long MessageTextGap = 40;

}  // namespace

Answer ClosedMessageAnswer(MessageButtonSet messageButtons) {
    return messageButtons == MessageButtonSet::Ok ? Answer::Ok : Answer::No;
}

TwipsSize MessageWindowSize(const std::string& text, const std::function<long(std::string_view)>& lineWidth,
                            long lineHeight, long buttonHeight) {
    long widest = 0;
    long lines = 0;
    std::string_view rest = text;
    // Every segment counts, the last included: "ab\n" is two lines, the second empty.
    for (;;) {
        const size_t feed = rest.find('\n');
        widest = std::max(widest, lineWidth(rest.substr(0, feed)));
        ++lines;
        if (feed == std::string_view::npos) break;
        rest.remove_prefix(feed + 1);
    }
    const long buttonsNeed = static_cast<long>(std::ceil(1.85 * static_cast<double>(buttonHeight)));
    // The buttons need 1.85 heights, rounded up. With buttonHeight 375 that is 694; with 3 lines
    // of 240 the total is 140 + 720 + 40 + 694 = 1594, so the 1850 design height stays.
    const long needed = MessageLabelTop + lines * lineHeight + MessageTextGap + buttonsNeed;
    return {widest + MessageExtraWidth, std::max(MessageDesignHeight, needed)};
}

long MessageButtonTop(long windowHeight, long buttonHeight) {
    // Uses the same 1.85 factor, rounded to nearest: a height of 1850 with buttonHeight 375 gives
    // 1156.
    return std::lround(static_cast<double>(windowHeight) - 1.85 * static_cast<double>(buttonHeight));
}

// GCC 12 at -O2 reports the concatenation below as an overlapping copy (a known false positive of
// its string inlining).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
std::string EnterCountText(long count) {
    if (count < 1) return {};
    return "(" + std::to_string(count) + " character" + PluralS(count) + ")";
}
#pragma GCC diagnostic pop

long WaitPercentageValue(const State& state, long& percent) {
    if (SettingsOf(state).ErasingStandard == 0) percent = 100;
    const DialogExchange& cells = DialogOf(state);
    // A zero denominator returns percent unscaled instead of dividing.
    if (cells.WaitScaleDen == 0) return percent;
    // The product is taken in 64 bits. For example, percent 50 with scale 1/4 gives 12.5, which
    // rounds half to even to 12.
    const double product = static_cast<double>(static_cast<std::int64_t>(percent) * cells.WaitScaleNum);
    return static_cast<long>(RoundHalfEven(product / static_cast<double>(cells.WaitScaleDen)));
}

std::string WaitPercentageText(long value) {
    return NumberTextWithSign(static_cast<double>(value)) + " %";
}

long BarCellCount(long barWidth) {
    // A width under 285 twips fits no cell. A width of 1000 gives (1000 - 285) / 285 = 2, and cell
    // 2 ends at 855.
    if (barWidth < BarCellLeft(0) + BarCellWidth) return 0;
    return std::min<long>((barWidth - BarCellLeft(0) - BarCellWidth) / 285, BarCellTotal - 1);
}

BarStep BarProgress::Paint(int barType, long value, long maximum, long barWidth) {
    BarStep step;
    long start = LitCount;
    // A new bar type restarts from cell 0 and asks for a relayout.
    if (barType != CurrentBarType) {
        step.Relayout = true;
        start = 0;
        CurrentBarType = barType;
    }
    const long cells = BarCellCount(barWidth);
    long lit = cells;
    if (maximum > 0) {
        const std::int64_t clamped = std::clamp<std::int64_t>(value, 0, maximum);
        // With 10 cells, a value of 30 out of 100 lights up to index 3.
        lit = static_cast<long>(static_cast<std::int64_t>(cells) * clamped / maximum);
    }
    // Only the range from the previous count up to lit is shown. A lit of 0 always yields a step,
    // which shows cell 0 only when start is 0.
    if (lit == 0 || lit != LitCount) {
        step.Show = true;
        step.First = start;
        step.Last = lit;
        LitCount = lit;
    }
    return step;
}

}  // namespace dorvane
