#pragma once
// The program's private directories. Both are created mode 0700 on first use.

#include <string>

namespace dorvane {

// Sets umask 077 for the process: every file the program creates is private.
void SetPrivateUmask();
// Home of Dorvane.ini, .mem, .mbk, .pwa, .log, .tmp and the folder logs, without a trailing "/":
// $DORVANE_HOME, else $XDG_DATA_HOME/dorvane, else ~/.local/share/dorvane. Refused and tightened
// as TempDir is.
std::string WinDir();
// Private work directory, with its trailing "/": $DORVANE_HOME/tmp/, else
// $XDG_CACHE_HOME/dorvane/tmp/, else ~/.cache/dorvane/tmp/. Refused (RuntimeError) when it is a
// symlink, not a directory, or not owned by us; its mode is forced to 0700.
std::string TempDir();
// The user's home directory with a trailing "/" (the default Private Folder drive).
std::string HomeDir();

}  // namespace dorvane
