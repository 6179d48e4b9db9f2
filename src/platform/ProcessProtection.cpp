#include "platform/ProcessProtection.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace dorvane {

bool KeepsProcessDumpable() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

void ProtectProcessMemory() {
    // Soft and hard limit both: nothing started from here can raise it again.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    if (!KeepsProcessDumpable()) ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace dorvane
