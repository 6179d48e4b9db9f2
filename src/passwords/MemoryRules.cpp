#include "passwords/MemoryRules.h"

#include <algorithm>

#include "core/MemoryDisplay.h"
#include "core/State.h"
#include "passwords/KeyMaterial.h"
#include "passwords/PasswordRules.h"

namespace dorvane {

void ClearMemoRecords(MemoRecords& records) {
    for (auto* list : {&records.MemoPasswords, &records.MemoDescriptions, &records.MemoAccounts})
        for (SecretBytes& field : *list) field.clear();
}

void ForgetSecrets(State& st) {
    Memory& m = st.Memory;
    for (SecretBytes* secret : {&m.RememberedMemoPassword, &m.RememberedFilePassword,
                                &m.RememberedFolderPassword, &m.RememberedManagerPassword,
                                &st.Keys.MemoPassword, &st.Dialog.MemoryTransferText, &st.Dialog.EnterText})
        secret->clear();
    // The keys now close no folder: a folder open on disk asks for its password at its close.
    ClearKeyMaterial(st.Keys);
    st.Memo.MemoOpen = 0;
    LockPasswordManager(st);
    if (!st.Memo.MemoWindowShown) ClearMemoRecords(st.Memo);
    WipeStaleStack();
}

void ForgetRefusedPassword(State& st, int kind) {
    PasswordKeySet& keys = st.Keys;
    ClearKeyMaterial(keys);
    if (kind == PasswordKindMemo) {
        keys.MemoPassword.clear();
        st.Memory.RememberedMemoPassword.clear();
        st.Memo.MemoOpen = 0;
    } else if (SecretBytes* slot = RememberedSlot(st.Memory, kind)) {
        slot->clear();
    }
    SyncMemoryFlags(st);
    WipeStaleStack();
}

void LockPasswordManager(State& st) {
    st.Process.ManagerUnlocked = 0;
    st.Keys.ManagerPassword.clear();
    ManagerSlots& slots = st.Manager;
    for (int i = 0; i < ManagerSlots::Count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The base names and folder names are plain strings: overwritten before they are emptied.
        std::fill(slots.ManagerFileBases[at].begin(), slots.ManagerFileBases[at].end(), '\0');
        slots.ManagerFileBases[at].clear();
        slots.ManagerPasswords[at].clear();
        std::fill(slots.ManagerFolderNames[at].begin(), slots.ManagerFolderNames[at].end(), '\0');
        slots.ManagerFolderNames[at].clear();
    }
}

void SyncMemoryFlags(State& st) {
    if (st.Memory.RememberedMemoPassword.empty()) st.Memo.MemoOpen = 0;
    st.Memory.MemoryInUse = AnyRemembered(st.Memory) ? 1 : 0;
}

}  // namespace dorvane
