#pragma once
// What the about box says and where its links lead: the running system's name, the link colour on
// the background, and the program's own documentation.

#include <functional>
#include <string>
#include <string_view>

#include "core/state/Color.h"

namespace dorvane {

// The system's name from os-release text: PRETTY_NAME, else NAME, else "" (quotes and the
// shell escapes the format allows removed).
std::string OsReleaseName(std::string_view osRelease);
// The name of this system from /etc/os-release (or /usr/lib/os-release); "Linux" when neither
// names it.
std::string RunningSystemName();
// "Current O.S. is " and the system's name.
std::string AboutPlatformLine(std::string_view systemName);

// Dark blue on a background with black text, yellow on one with white text.
Color AboutLinkColor(Color backgroundTextColor);

// The README beside the program, in the documentation folder of an installed program, or at the
// top of the source tree above a build folder; "" when none exists.
std::string FindReadme(const std::string& programDir, const std::function<bool(const std::string&)>& isFile);

}  // namespace dorvane
