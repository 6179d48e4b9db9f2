/*
 * Matches file names against wildcard patterns and walks a folder tree depth first, collecting
 * every match under the search path. FindAllFiles raises performingSearch_, and Walk checks it
 * after each LetEventsRun. Clearing the flag, whether by a second FindAllFiles call from an event
 * handler or by a FileFound cancel, stops the walk at its next step. The whole tree is walked on
 * one call stack before the list is handed back.
 */
#include "core/FindFile.h"

#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

// Only ASCII letters are folded; other bytes compare as they are.
char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Iterative match with one backtracking point per "*": linear in practice, never exponential.
bool MatchPlain(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, s = 0;
    std::size_t starSpec = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (s < pattern.size() && pattern[s] == '*') {
            starSpec = s++;
            starName = n;
        } else if (s < pattern.size() && (pattern[s] == '?' || FoldCase(pattern[s]) == FoldCase(name[n]))) {
            ++s;
            ++n;
        } else if (starSpec != std::string_view::npos) {
            s = starSpec + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (s < pattern.size() && pattern[s] == '*') ++s;
    return s == pattern.size();
}

}  // namespace

bool MatchesFileSpec(std::string_view name, std::string_view pattern) {
    if (MatchPlain(name, pattern)) return true;
    // "*.*" on "readme" fails the plain match, since no dot is found, then matches "*".
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
           MatchPlain(name, pattern.substr(0, pattern.size() - 2));
}

bool FileSearch::FindAllFiles(std::vector<std::string>& fileList) {
    if (performingSearch_) {
        // A call made while a search runs stops it rather than starting a second one.
        performingSearch_ = false;  // the running search ends at its next step
        return false;
    }
    if (fileSpec_.empty() || path_.empty()) return false;

    // The leading empty entry is why the count below is size minus one.
    std::vector<std::string> found{""};
    performingSearch_ = true;
    if (SearchStarted) SearchStarted();
    try {
        Walk(path_, found);
    } catch (...) {
        // Any error: a later search must be able to start.
        performingSearch_ = false;
        throw;
    }
    performingSearch_ = false;
    long count = static_cast<long>(found.size()) - 1;
    if (SearchDone) SearchDone(count);
    fileList = std::move(found);
    return true;
}

// folder must end in "/", since entry names are appended to it directly.
void FileSearch::Walk(const std::string& folder, std::vector<std::string>& found) {
    ui_.LetEventsRun();
    if (!performingSearch_) return;

    std::vector<DirEntry> entries;
    try {
        entries = ListDirectory(folder);
    } catch (const RuntimeError& e) {
        // A folder removed since its parent was listed is passed over; any other listing error
        // ends the search.
        if (e.Number() == ErrFileNotFound || e.Number() == ErrPathNotFound) return;
        throw;
    }

    for (const DirEntry& entry : entries) {
        if (!MatchesFileSpec(entry.name, fileSpec_)) continue;
        ui_.LetEventsRun();
        if (!performingSearch_) break;
        found.push_back(folder + entry.name);
        if (FileFound) {
            bool cancel = false;
            // The handler gets a copy: changing fileName does not change the list entry.
            std::string fileName = found.back();
            FileFound(cancel, fileName);
            if (cancel) performingSearch_ = false;
        }
    }

    for (const DirEntry& entry : entries) {
        if (!performingSearch_) return;
        if (entry.isDirectory) Walk(folder + entry.name + "/", found);
    }
}

}  // namespace dorvane
