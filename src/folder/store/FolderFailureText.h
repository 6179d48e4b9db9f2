#pragma once
// The message of a Private Folder step that failed on a file: the disk-full text, or the step's
// own heading followed by what failed.

#include <exception>
#include <string>

namespace dorvane {

inline constexpr const char* DiskFullText = "\n\nERROR:  DISK FULL !";

// DiskFullText for error number 61, else heading followed by what.
std::string FailureText(long number, const std::string& heading, const std::string& what);
// The same for an exception: its number when it is a RuntimeError, and its own words.
std::string FailureText(const std::exception& error, const std::string& heading);

}  // namespace dorvane
