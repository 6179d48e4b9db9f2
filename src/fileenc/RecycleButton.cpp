#include "fileenc/RecycleButton.h"

namespace dorvane {

RecycleButtonLook RecycleButtonFor(int recycleWipeOn, long itemCount, bool hovered) {
    if (recycleWipeOn != -1) return {3, " Recycle Bin wiping feature is disabled ", false, false};
    if (itemCount == 0) return {0, " The Recycle Bin is empty ", false, true};
    return {hovered ? 2 : 1, " Wipe files contained in the Recycle Bin ", true, true};
}

}  // namespace dorvane
