#pragma once
// The local file names of a drag and drop, as the file system spells them.

#include <string>
#include <vector>

class QMimeData;

namespace dorvane {

std::vector<std::string> LocalFileNames(const QMimeData* data);

}  // namespace dorvane
