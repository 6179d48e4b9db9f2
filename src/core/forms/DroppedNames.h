#pragma once
// The names of a drag and drop: local files as the file system spells them, any other entry as
// its address; and the one way a drag is taken.

#include <string>
#include <vector>

class QDropEvent;
class QMimeData;

namespace dorvane {

std::vector<std::string> LocalFileNames(const QMimeData* data);

// Takes a drag, a move over the window or a drop only as a copy, and ignores one that offers no copy.
// A source told that its files were moved deletes them, and the program never keeps the originals.
// True when taken.
bool AcceptAsCopy(QDropEvent* event);

}  // namespace dorvane
