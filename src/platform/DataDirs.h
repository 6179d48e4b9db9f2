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
// The same, telling whether the folder was writable by group or others before it was made private
// (nothing found in it is then the program's own). A folder refused throws RefusedPath.
std::string WinDir(bool& wasOpen);
std::string TempDir(bool& wasOpen);
// Refuses (RefusedPath) a symlink, a non-directory or another user's directory, and makes the
// user's own 0700; a chmod that fails refuses it too. Answers whether group or others could write
// it before.
bool MakeFolderPrivate(const std::string& dir);
// The user's home directory with a trailing "/" (the default Private Folder drive).
std::string HomeDir();

}  // namespace dorvane
