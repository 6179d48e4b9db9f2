#pragma once
// What the recycle-bin button of the file encryption window shows: its picture, its tooltip and
// whether the "Wipe Recycled Bin" menu item can be chosen.

#include <string>

namespace dorvane {

struct State;

// Sets RecycleWipeOn: whether the home Trash exists. The Trash is
// made on first use, so this is asked again whenever the button or the menu item is shown.
void DetectRecycleBin(State& st);

struct RecycleButtonLook {
    int Picture = 0;  // 0 bin empty, 1 not empty, 2 not empty under the mouse, 3 feature unavailable
    std::string ToolTip;
    bool MenuEnabled = false;
    bool ButtonEnabled = true;
};

// recycleWipeOn: the feature is available; itemCount as QueryRecycleBin gives it (1 when the Trash
// cannot be read); hovered: the mouse is over the button.
RecycleButtonLook RecycleButtonFor(bool recycleWipeOn, long itemCount, bool hovered);

}  // namespace dorvane
