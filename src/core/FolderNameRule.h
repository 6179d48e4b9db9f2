#pragma once
// Which folder names the entry window refuses, and with which words.

#include <string>

namespace dorvane {

// The message that refuses a folder name, or the empty text when the name may be used. Refused:
// a name holding one of \ / : * ? " < > | or a control character (the first one found is named),
// and a name made only of dots and blanks, which would name the folder above or the drive itself.
std::string FolderNameRefusal(const std::string& name);

}  // namespace dorvane
