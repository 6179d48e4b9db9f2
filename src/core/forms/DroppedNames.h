#pragma once
// The names of a drag and drop: local files as the file system spells them, any other entry as
// its address.

#include <string>
#include <vector>

class QMimeData;

namespace dorvane {

std::vector<std::string> LocalFileNames(const QMimeData* data);

}  // namespace dorvane
