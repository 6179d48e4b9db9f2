// A Private Folder's activity log as the log viewer reads it: lines end at CR LF, LF or CR, a last
// line without an end counts when it is not empty, and the file is only read.
#include <string>
#include <vector>

#include "core/state/Paths.h"
#include "folder/tools/LogManagement.h"
#include "platform/DataDirs.h"
#include "support/FuzzSupport.h"

namespace dorvane::fuzz {

namespace {

// The lines a reader must give, by the rule itself.
std::vector<std::string> ExpectedLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(bytes[i]);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

void CheckOne(std::string_view input) {
    Scratch& scratch = Scratch::Get();
    scratch.Clean();
    Paths paths;
    paths.WinDir = WinDir();
    const std::string path = FolderLogPath(paths, "(abcdefgh)");
    WriteFile(path, input);

    const std::vector<std::string> lines = ReadLogLines(path);
    scratch.RequireNothingOutside();
    Require(ReadFile(path) == input, "the log reader changed the log");
    Require(lines == ExpectedLines(input), "the log's lines are not its lines");
    const std::string copied = LogClipboardText("(abcdefgh)", lines);
    Require(lines.empty() == copied.empty(), "a copy of a log with lines is empty, or of none is not");
}

}  // namespace dorvane::fuzz
