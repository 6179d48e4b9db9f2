#pragma once
// The day this program was built, as the version warning counts from it.

#include <string>

namespace dorvane {

// "MM-DD-YYYY", the date the build was configured (UTC; SOURCE_DATE_EPOCH fixes it for a
// reproducible build).
std::string BuildDateText();

}  // namespace dorvane
