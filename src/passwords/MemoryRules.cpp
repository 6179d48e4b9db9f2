#include "passwords/MemoryRules.h"

#include <string.h>

#include "core/MemoryDisplay.h"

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

void ForgetSecrets(State& st) {
    Memory& m = st.Memory;
    PasswordKeySet& k = st.Keys;
    for (std::string* secret :
         {&m.RememberedMemoPassword, &m.RememberedFilePassword, &m.RememberedFolderPassword,
          &m.RememberedManagerPassword, &k.EnteredPassword, &k.TypedPassword, &k.StrongKey, &k.NormalKey,
          &k.StrongVerifier, &k.NormalVerifier, &k.MemoPassword, &k.ManagerPassword,
          &st.Dialog.MemoryTransferText, &st.Dialog.EnterText})
        SecureClear(*secret);
    for (std::string& password : st.Manager.ManagerPasswords) SecureClear(password);
    SecureClearRecords(st.Memo);
}

void SyncMemoryFlags(State& st) {
    if (st.Memory.RememberedMemoPassword.empty()) st.Memo.MemoOpen = 0;
    st.Memory.MemoryInUse = AnyRemembered(st.Memory) ? 1 : 0;
}

}  // namespace dorvane
