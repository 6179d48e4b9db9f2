#include "passwords/MemoryRules.h"

#include <string.h>

namespace dorvane {

void SecureClear(std::string& secret) {
    // The whole buffer, so that bytes of an earlier, longer value go too.
    secret.resize(secret.capacity());
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

void SecureClearRecords(MemoRecords& records) {
    for (auto* list : {&records.MemoPasswords, &records.MemoDescriptions, &records.MemoAccounts})
        for (std::string& field : *list) SecureClear(field);
}

bool AnyRemembered(const Memory& m) {
    return !m.RememberedMemoPassword.empty() || !m.RememberedFilePassword.empty() ||
           !m.RememberedFolderPassword.empty() || !m.RememberedManagerPassword.empty();
}

void SyncMemoryFlags(State& st) {
    if (st.Memory.RememberedMemoPassword.empty()) st.Memo.MemoOpen = 0;
    st.Memory.MemoryInUse = AnyRemembered(st.Memory) ? 1 : 0;
}

}  // namespace dorvane
