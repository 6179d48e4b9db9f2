#include "core/WaitWindow.h"
#include "core/state/DialogExchange.h"
#include "core/state/Look.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScriptedUi.h"

namespace dorvane {
namespace {

// Records what the wait window finds in the cells, and whether events ran after it was shown.
class WaitRecordingUi : public testing::ScriptedUi {
  public:
    std::vector<std::string> shown;  // "text|style|x|y|turns before"
    void ShowWaitForm(const DialogExchange& cells) override {
        shown.push_back(cells.WaitText + "|" + std::to_string(static_cast<int>(cells.WaitStyle)) + "|" +
                        std::to_string(cells.WaitCentreX) + "|" + std::to_string(cells.WaitCentreY) + "|" +
                        std::to_string(eventTurns));
        ScriptedUi::ShowWaitForm(cells);
    }
};

// The window stands on the centre it is given and paints before the work starts; the main window's
// centre is taken from its start position, across then down.
TEST(WaitWindow, ShowsTheTextOnItsCentreThenLetsItPaint) {
    Look look;
    look.MainFormLeft = 1000;
    look.MainFormWidth = 8671;
    look.MainFormTop = 300;
    look.MainFormHeight = 5001;
    struct Case {
        WaitWindowStyle style;
        WaitCentre centre;
        std::string shown;
    };
    const Case cases[] = {
        {WaitWindowStyle::Strip, WaitCentre{400, 300}, "Wiping. Wait.....|1|400|300|0"},
        {WaitWindowStyle::Box, MainWindowCentre(look), "Wiping. Wait.....|2|5335|2800|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        DialogExchange cells;
        WaitRecordingUi ui;
        ShowWaitWindow(ui, cells, "Wiping. Wait.....", c.style, c.centre);
        EXPECT_EQ(ui.shown, std::vector<std::string>{c.shown});
        EXPECT_EQ(ui.eventTurns, 1);
        EXPECT_TRUE(ui.waitShown);
    }
}

}  // namespace
}  // namespace dorvane
