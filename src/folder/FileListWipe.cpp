/*
 * Collects the member temp files 1 to count that still exist and passes them in one call to
 * WipeAndSettle. Nothing is done when none remains.
 */
#include "folder/FileListWipe.h"

#include <string>
#include <vector>

#include "fileenc/WipeAndSettle.h"
#include "folder/store/MemberFiles.h"
#include "platform/FileSystem.h"

namespace dorvane {

void WipeListedMembers(State& st, Ui& ui, int count, WaitCentre centre) {
    std::vector<std::string> left;
    for (int n = 1; n <= count; ++n) {
        std::string path = MemberTempFilePath(st, n);
        if (PathExists(path)) left.push_back(std::move(path));
    }
    if (left.empty()) return;
    WipeAndSettle(st, ui, left, "Wiping. Wait.....", centre);
}

}  // namespace dorvane
