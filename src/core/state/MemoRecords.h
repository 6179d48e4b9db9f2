#pragma once
// The Password Memo records part of the shared state (see core/State.h).

#include <array>

#include "platform/SecretBytes.h"

namespace dorvane {

struct MemoRecords {
    static constexpr int Count = 64;
    bool MemoOpen = false;
    // The memo file on disk was read or saved in this session: only such a memo may take the
    // backup's place (a memo created just now holds nothing the backup should give way to).
    bool MemoFileProven = false;
    // A memo window (or the password dialog's picker) shows and edits the records below: a memory
    // clear leaves them to it, and its close empties them.
    bool MemoWindowShown = false;
    std::array<SecretBytes, Count> MemoAccounts{};
    std::array<SecretBytes, Count> MemoPasswords{};
    std::array<SecretBytes, Count> MemoDescriptions{};
};

}  // namespace dorvane
