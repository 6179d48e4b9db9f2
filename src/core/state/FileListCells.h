#pragma once
// The listed data file part of the shared state (see core/State.h).

#include <cstdint>
#include <string>
#include <vector>

namespace dorvane {

// A listed data file handed to the file list window: row n of every array describes one member, in
// the stored order until the window sorts them together.
struct FileListCells {
    std::vector<std::string>
        FileListNames;  // the path below the drive, file name upper-cased: letters\old\NOTE.TXT
    std::vector<std::string> FileListSizes;  // decimal digits
    std::vector<std::string> FileListDates;  // "200403079.05": year, month, day, hour, ".", minute
    std::vector<int> FileListIndex;          // the member number, which names its member file
    int FileListCount = 0;
    std::int64_t FileListTotalBytes = 0;
    std::string FileListFolderName;
    // Direction of the next sort of any list (ascending when not set); flips after every sort
    // and lasts for the whole run.
    bool SortDescending = false;
};

}  // namespace dorvane
