/*
 * Tracks whether the Trash exists, and maps that, the item count and the hover state to the
 * button's look.
 */
#include "fileenc/RecycleButton.h"

#include <exception>

#include "core/StateParts.h"
#include "core/state/Process.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"

namespace dorvane {

void DetectRecycleBin(State& st) {
    // Cleared first so that a TrashDir failure leaves the feature off.
    ProcessOf(st).RecycleWipeOn = false;
    try {
        const std::string trash = TrashDir();
        if (IsDirectory(trash)) ProcessOf(st).RecycleWipeOn = true;
    } catch (const RuntimeError&) {
    }
}

RecycleButtonLook RecycleButtonFor(bool recycleWipeOn, long itemCount, bool hovered) {
    // Checked before the count, so an unavailable feature shows picture 3 whatever the Trash
    // holds.
    if (!recycleWipeOn) return {3, " Recycle Bin wiping feature is disabled ", false, false};
    if (itemCount == 0) return {0, " The Recycle Bin is empty ", false, true};
    return {hovered ? 2 : 1, " Wipe files contained in the Recycle Bin ", true, true};
}

}  // namespace dorvane
