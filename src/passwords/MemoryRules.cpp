#include "passwords/MemoryRules.h"

#include "core/MemoryDisplay.h"

namespace dorvane {

void ClearMemoRecords(MemoRecords& records) {
    for (auto* list : {&records.MemoPasswords, &records.MemoDescriptions, &records.MemoAccounts})
        for (SecretBytes& field : *list) field.clear();
}

void ForgetSecrets(State& st) {
    Memory& m = st.Memory;
    PasswordKeySet& k = st.Keys;
    for (SecretBytes* secret :
         {&m.RememberedMemoPassword, &m.RememberedFilePassword, &m.RememberedFolderPassword,
          &m.RememberedManagerPassword, &k.EnteredPassword, &k.TypedPassword, &k.StrongKey, &k.NormalKey,
          &k.StrongVerifier, &k.NormalVerifier, &k.MemoPassword, &k.ManagerPassword,
          &st.Dialog.MemoryTransferText, &st.Dialog.EnterText})
        secret->clear();
    for (SecretBytes& password : st.Manager.ManagerPasswords) password.clear();
    ClearMemoRecords(st.Memo);
}

void SyncMemoryFlags(State& st) {
    if (st.Memory.RememberedMemoPassword.empty()) st.Memo.MemoOpen = 0;
    st.Memory.MemoryInUse = AnyRemembered(st.Memory) ? 1 : 0;
}

}  // namespace dorvane
