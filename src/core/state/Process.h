#pragma once
// The run's process flags part of the shared state (see core/State.h).

#include <string>
#include <vector>

namespace dorvane {

struct Process {
    int StartedWithFileArgs = 0;
    int EncryptionFormActive = 0;
    int FoldersFormActive = 0;
    int ReturnToMain = 0;
    int RecycleWipeOn = 0;
    std::string OpenFolderFileBase;
    std::string LeftOpenFolderBase;
    int AutoOpenRequest = 0;
    // -1 when the folder open on disk was opened or listed from the password manager.
    int OpenedFromManager = 0;
    int ManagerUnlocked = 0;
    // Depth of work that must not be cut short (archiving, wiping, closing a folder); see LongWork.
    int LongWorkRunning = 0;
    // Files of the program's folders found not to be its own since the user was last told.
    std::vector<std::string> RecordsSetAside;
};

}  // namespace dorvane
