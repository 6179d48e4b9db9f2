/*
 * Builds the About box's platform line from os-release text, picks a link colour against the text
 * colour, and looks for a README near the program. ValueOf scans key=value lines and OsReleaseName
 * prefers PRETTY_NAME over NAME. RunningSystemName tries two os-release locations in order and
 * falls back to "Linux".
 */
#include "shell/AboutInfo.h"

#include <vector>

#include "platform/FileSystem.h"

namespace dorvane {

namespace {

// A value of os-release: unquoted, or in double or single quotes; inside double quotes a
// backslash keeps the next character.
std::string Unquote(std::string_view value) {
    // A value that opens with no quote is kept whole, spaces included.
    if (value.empty() || (value.front() != '"' && value.front() != '\'')) return std::string(value);
    const char quote = value.front();
    std::string text;
    for (std::size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        // The first unescaped closing quote ends the value and drops what follows; with no closing
        // quote, the rest of the line is kept.
        if (c == quote) break;
        // Only double quotes honour backslashes: "a\"b" gives a"b, while in single quotes a
        // backslash is kept as text.
        if (quote == '"' && c == '\\' && i + 1 < value.size()) {
            text += value[++i];
            continue;
        }
        text += c;
    }
    return text;
}

std::string ValueOf(std::string_view osRelease, std::string_view key) {
    std::string found;
    std::size_t start = 0;
    while (start < osRelease.size()) {
        std::size_t end = osRelease.find('\n', start);
        if (end == std::string_view::npos) end = osRelease.size();
        std::string_view line = osRelease.substr(start, end - start);
        // Lines ending in CRLF are read like LF lines.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The '=' must follow the key directly, so key NAME skips PRETTY_NAME= and NAME_X=; a
        // later match overwrites an earlier one, so the last wins.
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=')
            found = Unquote(line.substr(key.size() + 1));
        start = end + 1;
    }
    return found;
}

std::string ReadSmallFile(const char* path) {
    constexpr std::size_t Enough = 64 * 1024;
    // A file that cannot be read gives empty text, so OsReleaseName gives nothing and the next
    // path is tried.
    return ReadSystemFile(path, Enough).value_or(std::string());
}

}  // namespace

std::string OsReleaseName(std::string_view osRelease) {
    std::string name = ValueOf(osRelease, "PRETTY_NAME");
    if (name.empty()) name = ValueOf(osRelease, "NAME");
    return name;
}

std::string RunningSystemName() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        const std::string name = OsReleaseName(ReadSmallFile(path));
        if (!name.empty()) return name;
    }
    return "Linux";
}

std::string AboutPlatformLine(std::string_view systemName) {
    return "Current O.S. is " + std::string(systemName);
}

Color AboutLinkColor(Color backgroundTextColor) {
    // Black text gets a dark blue link, and any other colour a bright yellow one.
    return backgroundTextColor == Rgb(0, 0, 0) ? Rgb(0, 0, 192) : Rgb(255, 255, 64);
}

std::string FindReadme(const std::string& programDir, const std::function<bool(const std::string&)>& isFile) {
    const std::vector<std::string> candidates{
        programDir + "/README.md",
        programDir + "/../share/doc/dorvane/README.md",
        programDir + "/../README.md",
        programDir + "/../../README.md",
    };
    // The first candidate isFile accepts wins, in the order listed; when none does, the result is
    // an empty string.
    for (const std::string& candidate : candidates) {
        if (isFile(candidate)) return candidate;
    }
    return {};
}

}  // namespace dorvane
