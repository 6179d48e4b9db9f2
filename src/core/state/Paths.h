#pragma once
// The file and folder names part of the shared state (see core/State.h).

#include <string>

namespace dorvane {

struct Paths {
    std::string WinDir;   // the program's data directory, no trailing "/"
    std::string TempDir;  // the private work directory, with its trailing "/"
    // Either was writable by others before this start made it private: nothing found in it is the
    // program's own.
    bool WinDirWasOpen = false;
    bool TempDirWasOpen = false;
    std::string ComputerKey;
    std::string PasswordMemoFile;
    std::string PasswordMemoBackup;
    std::string PasswordManagerPath;
    std::string TempFileName2;
    std::string FillerText;
    std::string SystemExtensionsText =
        " System files extensions: 386/dat/dll/drv/ini/lnk/oca/ocx/old/pwa/pwl/pif/scf/sys/vxd ";
    std::string PrivateFolderTitle = "Private Folder";
    std::string WarningTitleSuffix = " Warning";
};

}  // namespace dorvane
