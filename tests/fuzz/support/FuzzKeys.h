#pragma once
// The passwords and key sets the targets read under, shared with the seed writer so that the
// seeds are files each target can open.

#include <string_view>

#include "core/StateParts.h"
#include "core/state/FolderState.h"
#include "core/state/PasswordKeySet.h"

namespace dorvane::fuzz {

inline constexpr std::string_view MemoPassword = "Tea for 2";
inline constexpr std::string_view ManagerGlobal = "Global-pw 7";
inline constexpr std::string_view FolderBase = "(abcdefgh)";

// The key material of a file password, set directly (as the password dialog leaves it).
inline void SetArchiveKeys(State& st) {
    PasswordKeySet& k = KeysOf(st);
    k.NormalKey = "Pw!7Zq";
    k.StrongKey = std::string_view("\x91\x05\xC3\x7Fstrong-key-\xFE\x10\x22 material");
    k.NormalVerifier = std::string_view("\x08\xA1normal-verifier\x7F");
    k.StrongVerifier = "\x33\xEEstrong verifier of the test\x01\x02";
    k.NormalKeyLen = static_cast<int>(k.NormalKey.size());
    k.StrongKeyLen = static_cast<int>(k.StrongKey.size());
    k.NormalVerifierLen = static_cast<int>(k.NormalVerifier.size());
    k.StrongVerifierLen = static_cast<int>(k.StrongVerifier.size());
}

// The key material of a Private Folder password whose data file is FolderBase.
inline void SetFolderKeys(State& st) {
    PasswordKeySet& k = KeysOf(st);
    k.NormalKey = "normal-key-17";
    k.NormalKeyLen = 13;
    k.NormalVerifier = "NV:abc";
    k.StrongKey = std::string_view("Strong\x01\xFEkey-of-thirty-one-chars!", 31);
    k.StrongKeyLen = 31;
    k.StrongVerifier = "SV:0123456789";
    k.FolderFileBase = std::string(FolderBase);
}

// The block body's buffer and file-piece sizes come from the state: the folder targets read (and
// their seeds are written) with small ones, so a block seed is a few KB instead of a quarter MB and
// every mutation lands in the same code the real sizes run.
inline void UseSmallFolderBlocks(State& st) {
    FolderOf(st).FolderChunkSize = 600;
    FolderOf(st).FolderBufferSize = 1500;
}

}  // namespace dorvane::fuzz
