#pragma once
// The texts the file lists show: their captions with the counts, the folder line and the scan
// status. Plain functions, so that the windows stay thin.

#include <string>

namespace dorvane {

// " 3 files", " 1 file": the count with the runtime's leading blank.
std::string CountText(long count);

// The selection list: the listed count, and "    -    " the selected count " selected" when any.
std::string ListCaption(long listed, long selected);
// Decoding, one archive selected: the k = 1 caption, then "   ----> [ name contains c ]" (a name of
// more than 36 characters is not shown).
std::string DecodeListCaption(long listed, const std::string& name, long contains);
// The wipe list: the same counts, padded with 5 blanks when any is selected, else with 30.
std::string WipeListCaption(long listed, long selected);

// " folder " or, for a folder of 80 characters or more, " ..." and its last 80 characters.
std::string FolderLine(const std::string& folder);

// "Scanning file n° " and the zero-based entry number.
std::string ScanningText(long entry);

}  // namespace dorvane
