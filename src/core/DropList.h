#pragma once
// The files dropped on the main window, as the dropped-file handler takes them.

#include <string>
#include <vector>

#include "core/state/Lists.h"
#include "core/state/Look.h"

namespace dorvane {

// Stores the dropped names at 1..n of DroppedFiles and returns n (DroppedFileCount). Only a drop
// of fewer than MaxFolderFiles names is taken: a larger one leaves the count 0, and nothing is
// handed on.
int TakeDroppedFiles(Lists& lists, const Look& look, const std::vector<std::string>& names);

}  // namespace dorvane
