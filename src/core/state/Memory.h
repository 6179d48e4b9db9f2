#pragma once
// The remembered passwords part of the shared state (see core/State.h).

#include "platform/SecretBytes.h"

namespace dorvane {

// The four remembered passwords and the clearing timer.
struct Memory {
    SecretBytes RememberedMemoPassword;     // M
    SecretBytes RememberedFilePassword;     // F
    SecretBytes RememberedFolderPassword;   // P
    SecretBytes RememberedManagerPassword;  // G
    bool MemoryInUse = false;
    bool MemoryTimerRunning = false;
    int MemoryElapsed = 0;
};

}  // namespace dorvane
