#pragma once
// The run's process flags part of the shared state (see core/State.h).

#include <string>
#include <vector>

namespace dorvane {

struct Process {
    bool StartedWithFileArgs = false;
    bool EncryptionFormActive = false;
    bool FoldersFormActive = false;
    bool ReturnToMain = false;
    bool RecycleWipeOn = false;
    std::string OpenFolderFileBase;
    std::string LeftOpenFolderBase;
    bool AutoOpenRequest = false;
    // The folder open on disk was opened or listed from the password manager.
    bool OpenedFromManager = false;
    bool ManagerUnlocked = false;
    // Depth of work that must not be cut short (archiving, wiping, closing a folder); see LongWork.
    int LongWorkDepth = 0;
    // Files of the program's folders found not to be its own since the user was last told.
    std::vector<std::string> RecordsSetAside;
};

}  // namespace dorvane
