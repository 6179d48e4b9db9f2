/*
 * Copies the dropped names into a 1-based list of MaxFolderFiles + 2 slots, cleared on every drop.
 * A drop that reaches the limit is refused and leaves the count at 0.
 */
#include "core/DropList.h"

namespace dorvane {

int TakeDroppedFiles(Lists& lists, const Look& look, const std::vector<std::string>& names) {
    const int limit = look.MaxFolderFiles;
    lists.DroppedFiles.assign(static_cast<std::size_t>(limit) + 2, std::string());
    lists.DroppedFileCount = 0;
    if (names.size() >= static_cast<std::size_t>(limit)) return 0;
    for (std::size_t i = 0; i < names.size(); ++i) lists.DroppedFiles[i + 1] = names[i];
    lists.DroppedFileCount = static_cast<int>(names.size());
    return lists.DroppedFileCount;
}

}  // namespace dorvane
