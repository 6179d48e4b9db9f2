#pragma once
// Which plain folder on the drive was opened from which data file: recorded in the data folder when
// an open puts a folder in place, so that a close can tell the tree it stores from one that merely
// has the folder's name (made by hand, or put back from elsewhere). Only a tree opened from the data
// file may replace it without a word: another one may lack files the data file holds.

#include <string>

namespace dorvane {

struct State;

// Notes that folder (a directory) was just opened from the data file of base. Never throws: a
// folder that cannot be noted is only asked about at its close.
void NoteFolderOpened(const State& st, const std::string& base, const std::string& folder);
// Whether folder is still the very directory noted for base.
bool IsFolderOpenedFrom(const State& st, const std::string& base, const std::string& folder);
// Drops the note of base once its folder is closed. Never throws.
void ForgetFolderOpened(const State& st, const std::string& base);

}  // namespace dorvane
