#pragma once
// Files named on the command line: "dorvane a b c" hands a, b and c to the dropped-file handler, as
// if they had been dropped on the main window, and the program ends after the work.

#include <string>
#include <vector>

namespace dorvane {

struct State;

// An argument made absolute at launch: the real path of its folder, then its own name as given
// (never resolved, so a symbolic link stays one and is refused later). "" when the argument names
// no file (it is empty or ends with "/", or its folder cannot be resolved).
std::string AbsoluteArgument(const std::string& argument);

// Takes the files when the program file's base name, in lower case, is "dorvane", there is at least
// one name, fewer than MaxFolderFiles names, and every one is a readable regular file. Then
// DroppedFiles holds them with the last one first ("a b c" gives c, a, b) and the result is true;
// otherwise nothing is taken and the start-up goes on.
bool TakeCommandLineFiles(State& st, const std::string& programPath, const std::vector<std::string>& files);

}  // namespace dorvane
