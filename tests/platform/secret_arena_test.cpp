#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ProcessProtection.h"
#include "platform/SecretBytes.h"

namespace dorvane {
namespace {

// What /proc/self/smaps says of the mapping that holds address.
struct MappingFacts {
    bool found = false;
    bool keptOutOfDumps = false;  // "dd" among the VmFlags
    long lockedKb = 0;
};

MappingFacts FactsOf(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    MappingFacts facts;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        const auto dash = line.find('-');
        const auto space = line.find(' ');
        if (dash != std::string::npos && space != std::string::npos && dash < space &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            const std::uintptr_t low = std::stoull(line.substr(0, dash), nullptr, 16);
            const std::uintptr_t high = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
            inside = at >= low && at < high;
            if (inside) facts.found = true;
        } else if (inside && line.rfind("Locked:", 0) == 0) {
            facts.lockedKb = std::stol(line.substr(7));
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            facts.keptOutOfDumps = (line + " ").find(" dd ") != std::string::npos;
        }
    }
    return facts;
}

long VmLckKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmLck:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Whether this process may lock a few more pages: root may always, others within the limit.
bool MayLock() {
    rlimit limit{};
    ::getrlimit(RLIMIT_MEMLOCK, &limit);
    return ::geteuid() == 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= 1024 * 1024;
}

TEST(SecretArena, SecretsLiveInPagesKeptOutOfCoreDumpsAndLockedWhereAllowed) {
    const SecretBytes small("a password");
    const SecretBytes large(3 * 4096 + 5, 'k');  // pages of its own
    for (const SecretBytes* secret : {&small, &large}) {
        const MappingFacts facts = FactsOf(secret->data());
        ASSERT_TRUE(facts.found) << secret->size();
        EXPECT_TRUE(facts.keptOutOfDumps) << secret->size();
        if (MayLock()) {
            EXPECT_GT(facts.lockedKb, 0) << secret->size();
        }
    }
    if (MayLock()) {
        EXPECT_GT(VmLckKb(), 0);
    }
    EXPECT_EQ(small, "a password");
    EXPECT_EQ(large.view(), std::string(3 * 4096 + 5, 'k'));
}

// In a child: a limit of no locked memory at all.
bool SecretsWorkWithoutLockedMemory() {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_MEMLOCK, &none);
    SecretBytes secret(20000, 'x');
    secret.append("tail");
    secret.erase(0, 19999);
    const MappingFacts facts = FactsOf(secret.data());
    const bool lockedAsExpected = ::geteuid() == 0 || facts.lockedKb == 0;
    return secret == "xtail" && facts.keptOutOfDumps && lockedAsExpected;
}

TEST(SecretArena, WithoutLockedMemorySecretsStillWorkAndStayOutOfDumps) {
    EXPECT_EXIT(std::_Exit(SecretsWorkWithoutLockedMemory() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// In a child: the start-up's protection, then what the process says of itself.
bool ProtectedOnceStarted() {
    ProtectProcessMemory();
    rlimit core{1, 1};
    ::getrlimit(RLIMIT_CORE, &core);
    // Sanitizer builds stay dumpable: their leak check reads the process through ptrace.
    const int dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    return core.rlim_cur == 0 && core.rlim_max == 0 && dumpable == (KeepsProcessDumpable() ? 1 : 0);
}

TEST(ProcessProtection, NoCoreFileAndNoDumpOnceStarted) {
    EXPECT_EXIT(std::_Exit(ProtectedOnceStarted() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dorvane
