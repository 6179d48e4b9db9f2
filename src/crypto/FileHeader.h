#pragma once
// The 15-character version header of the settings, memo and password manager files:
// "Dorvane_V" + major (2 digits) + "." + minor (2 digits) + "_".

#include <string_view>

#include "core/state/Headers.h"

namespace dorvane {

// Fills the list of known headers (oldest first, from entry 1), their count and the current header.
void InitFileHeaders(Headers& headers);

// The version value of a header: characters 10-11 followed by 13-14, read as the runtime reads a
// number ("Dorvane_V07.01_" gives 701).
double FileHeaderVersion(std::string_view header);

// True when the header is one of the known ones. A header of a newer version (700 < v < 9999 and
// above the current one) throws NewerFileVersionError, which callers hand to the fatal-error handler.
bool VerifyFileHeader(const Headers& headers, std::string_view header);

}  // namespace dorvane
