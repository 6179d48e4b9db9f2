/*
 * Turns launch arguments into absolute paths and, when the program runs under its own name, loads
 * them into the dropped-file list in the order the drop handler reads. Only the folder part goes
 * through realpath.
 */
#include "shell/CommandLineFiles.h"

#include <cstdlib>
#include <memory>

#include "core/Files.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"

namespace dorvane {

std::string AbsoluteArgument(const std::string& argument) {
    if (argument.empty() || argument.back() == '/') return {};
    const std::size_t slash = argument.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : argument.substr(0, slash));
    const std::string name = slash == std::string::npos ? argument : argument.substr(slash + 1);
    if (name == "." || name == "..") return {};
    // realpath allocates the result, and the unique_ptr frees it.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
    if (!real) return {};
    std::string path = real.get();
    // The root already resolves to "/" and so gets no second slash.
    if (path.empty() || path.back() != '/') path += '/';
    return path + name;
}

bool TakeCommandLineFiles(State& st, const std::string& programPath, const std::vector<std::string>& files) {
    Lists& lists = ListsOf(st);
    const int limit = LookOf(st).MaxFolderFiles;
    const std::size_t slash = programPath.rfind('/');
    const std::string base = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    if (LCase(base) != "dorvane") return false;
    // As large a drop is ignored; a longer list would not fit the drop list.
    if (files.empty() || files.size() >= static_cast<std::size_t>(limit)) return false;
    // A single absent file refuses the whole list before anything is stored.
    for (const std::string& file : files)
        if (FileSurelyAbsent(file)) return false;
    // There are limit+2 slots and slot 0 stays empty: "a b c" puts c in 1, a in 2 and b in 3, with
    // a count of 3.
    lists.DroppedFiles.assign(static_cast<std::size_t>(limit) + 2, std::string());
    lists.DroppedFiles[1] = files.back();
    for (std::size_t i = 0; i + 1 < files.size(); ++i) lists.DroppedFiles[i + 2] = files[i];
    lists.DroppedFileCount = static_cast<int>(files.size());
    return true;
}

}  // namespace dorvane
