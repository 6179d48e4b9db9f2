#pragma once
// Where the help viewer puts its titles, its text panel and its buttons, in twips.

#include <vector>

namespace dorvane {

constexpr long HelpWindowWidth = 9000;
constexpr long HelpTitleHeight = 300;
constexpr long HelpPanelHeight = 2175;
constexpr int HelpTitleLabels = 20;

// The list of titles: the line pitch, the top of each title and the window height that leaves room
// below the last one for the buttons.
struct HelpListLayout {
    long Pitch = 0;
    std::vector<long> TitleTops;  // one per topic
    long WindowHeight = 0;
};
HelpListLayout HelpTitleLayout(int topicCount, long titleHeight = HelpTitleHeight);

// The two buttons under the list: side by side, 300 twips apart, centred, their tops 1.5 button
// heights above the bottom edge.
struct HelpButtonsLayout {
    long Top = 0;
    long FirstLeft = 0;
    long SecondLeft = 0;
};
HelpButtonsLayout HelpButtonsPlace(long windowWidth, long windowHeight, long buttonWidth, long buttonHeight);

// An open topic: the panel under the place of its title (moved up to end 140 twips above the
// bottom when it would come within 50 of it), the frame line around it, the title just above it,
// the text inside it and the panel's own close button.
struct HelpPanelLayout {
    long PanelTop = 0;
    long PanelLeft = 600;
    long PanelWidth = 0;
    long ShapeTop = 0;
    long ShapeLeft = 0;
    long ShapeWidth = 0;
    long ShapeHeight = 0;
    long TitleTop = 0;
    long TextTop = 200;
    long TextLeft = 75;
    long TextWidth = 0;
    long CloseTop = 0;
    long CloseLeft = 0;
};
// label is the index (0..19) of the clicked title.
HelpPanelLayout HelpTopicPanel(int label, long pitch, long windowWidth, long windowHeight, long panelHeight,
                               long titleHeight, long closeWidth, long closeHeight);

}  // namespace dorvane
