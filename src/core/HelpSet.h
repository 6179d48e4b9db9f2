#pragma once
// Filling the help viewer's cells: every help set of the program (main, setup, file encryption,
// Private Folder) is a heading and a list of topics whose lines are joined by CR LF.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/state/Help.h"

namespace dorvane {

constexpr const char* HelpLineBreak = "\r\n";

// The lines joined by CR LF.
std::string HelpLines(std::initializer_list<std::string_view> lines);

// Empties the help cells, then puts the heading and the topics (titles and texts) in them.
void FillHelp(Help& help, const char* heading, std::vector<std::pair<std::string, std::string>> topics);

}  // namespace dorvane
