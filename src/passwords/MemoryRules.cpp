/*
 * Clearing routines for the shared state. ForgetSecrets empties everything and also locks the
 * manager, while ForgetRefusedPassword empties only what one refused password touched.
 * SyncMemoryFlags recomputes the memo and in-use flags from the slots.
 */
#include "passwords/MemoryRules.h"

#include <algorithm>

#include "core/MemoryDisplay.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/ManagerSlots.h"
#include "core/state/MemoRecords.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "passwords/KeyMaterial.h"
#include "passwords/PasswordRules.h"

namespace dorvane {

void ClearMemoRecords(MemoRecords& records) {
    for (auto* list : {&records.MemoPasswords, &records.MemoDescriptions, &records.MemoAccounts})
        for (SecretBytes& field : *list) field.clear();
}

void ForgetSecrets(State& st) {
    Memory& m = MemoryOf(st);
    for (SecretBytes* secret :
         {&m.RememberedMemoPassword, &m.RememberedFilePassword, &m.RememberedFolderPassword,
          &m.RememberedManagerPassword, &KeysOf(st).MemoPassword, &DialogOf(st).MemoryTransferText,
          &DialogOf(st).EnterText})
        secret->clear();
    // The keys now close no folder: a folder open on disk asks for its password at its close.
    ClearKeyMaterial(KeysOf(st));
    MemoOf(st).MemoOpen = false;
    LockPasswordManager(st);
    if (!MemoOf(st).MemoWindowShown) ClearMemoRecords(MemoOf(st));
    WipeStaleStack();
}

void ForgetRefusedPassword(State& st, int kind) {
    PasswordKeySet& keys = KeysOf(st);
    ClearKeyMaterial(keys);
    // A refused memo password also loses its working key and closes the memo. Other kinds lose
    // only their remembered slot, and a kind for which RememberedSlot gives null loses only the
    // key material cleared above.
    if (kind == PasswordKindMemo) {
        keys.MemoPassword.clear();
        MemoryOf(st).RememberedMemoPassword.clear();
        MemoOf(st).MemoOpen = false;
    } else if (SecretBytes* slot = RememberedSlot(MemoryOf(st), kind)) {
        slot->clear();
    }
    // Recomputes MemoryInUse, since a slot may just have been emptied.
    SyncMemoryFlags(st);
    WipeStaleStack();
}

void LockPasswordManager(State& st) {
    ProcessOf(st).ManagerUnlocked = false;
    KeysOf(st).ManagerPassword.clear();
    ManagerSlots& slots = ManagerOf(st);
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
    // This only lowers MemoOpen and never sets it, so marking the memo open stays the caller's
    // job.
    if (MemoryOf(st).RememberedMemoPassword.empty()) MemoOf(st).MemoOpen = false;
    MemoryOf(st).MemoryInUse = AnyRemembered(MemoryOf(st));
}

}  // namespace dorvane
