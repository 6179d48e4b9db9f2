/*
 * Computes the help viewer's positions in twips: the title list and window height, the two bottom
 * buttons, and an open topic's panel, whose top comes from the same title step NextTop gives.
 */
#include "shell/HelpLayout.h"

#include "platform/Runtime.h"

namespace dorvane {

namespace {

long CInt(double value) {
    return static_cast<long>(RoundHalfEven(value));
}

// The step from one title's top to the next.
long NextTop(long pitch, long top) {
    // With pitch 350 each title sits 385 below the previous one.
    return CInt(pitch * 1.1 + top);
}

}  // namespace

HelpListLayout HelpTitleLayout(int topicCount, long titleHeight) {
    HelpListLayout layout;
    // A title height of 300 gives pitch 350 and title tops 350, 735, 1120 and on.
    layout.Pitch = CInt(titleHeight + 50);
    long top = layout.Pitch;
    for (int i = 0; i < topicCount; ++i) {
        layout.TitleTops.push_back(top);
        top = NextTop(layout.Pitch, top);
    }
    // top is one step past the last title, so 20 topics end at 8050 and the height is 875+8050+310
    // = 9235.
    layout.WindowHeight = CInt(layout.Pitch * 2.5 + top) + 310;
    return layout;
}

HelpButtonsLayout HelpButtonsPlace(long windowWidth, long windowHeight, long buttonWidth, long buttonHeight) {
    constexpr long Gap = 300;
    HelpButtonsLayout place;
    place.Top = CInt(windowHeight - 1.5 * buttonHeight);
    place.FirstLeft = (windowWidth - 2 * buttonWidth - Gap) / 2;
    place.SecondLeft = place.FirstLeft + buttonWidth + Gap;
    return place;
}

HelpPanelLayout HelpTopicPanel(int label, long pitch, long windowWidth, long windowHeight, long panelHeight,
                               long titleHeight, long closeWidth, long closeHeight) {
    HelpPanelLayout p;
    long g = 0;
    // The panel takes label+1 steps from 0, so label 0 gives 385 and a panel top of 695.
    for (int i = 0; i <= label; ++i) g = NextTop(pitch, g);
    long v = g + 310;
    if (windowHeight - (panelHeight + v) < 50) v = windowHeight - panelHeight - 140;
    p.PanelTop = v;
    p.PanelWidth = windowWidth - 1200;
    p.ShapeTop = v - 15;
    // With the default PanelLeft of 600, the frame starts at 580.
    p.ShapeLeft = p.PanelLeft - 20;
    p.ShapeWidth = p.PanelWidth + 30;
    p.ShapeHeight = panelHeight + 30;
    p.TitleTop = v - titleHeight - 150;
    p.TextWidth = p.PanelWidth - 150;
    p.CloseTop = CInt(panelHeight - 1.25 * closeHeight);
    p.CloseLeft = (p.PanelWidth - closeWidth) / 2;
    return p;
}

}  // namespace dorvane
