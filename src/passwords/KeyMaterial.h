#pragma once
// What an accepted password turns into: the keys and verifiers of both encryption standards, the
// base name of a Private Folder's files and the Password Memo's working key. The rest of the
// program uses these instead of the password. The password dialog and the password manager derive
// them through the same function, so a folder is found under the same name from either road.

#include <optional>
#include <string>
#include <string_view>

#include "core/state/CipherState.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/PasswordKind.h"
#include "platform/SecretBytes.h"

namespace dorvane {

// The limits the password rules guarantee, which keep the position shift inside one byte.
inline constexpr std::size_t MaxPasswordLength = 32;
inline constexpr unsigned char LowestPasswordCode = 32;
inline constexpr unsigned char HighestPasswordCode = 223;
// The Strong verifier and key are stored with a one-byte length.
inline constexpr std::size_t MaxStrongLength = 255;

// The whole key set of one password.
struct KeyMaterial {
    int Kind = 0;
    SecretBytes Password;
    // Put in front of MemoPassword when the password is accepted.
    SecretBytes MemoPrefix;
    // False for a kind outside 1-4, which derives nothing beyond the password and the memo prefix.
    bool HasKeys = false;
    SecretBytes NormalKey;
    SecretBytes NormalVerifier;
    SecretBytes StrongVerifier;
    SecretBytes StrongKey;
    // Kinds 2 and 3 only; empty otherwise.
    std::string FolderFileBase;
};

// The key set of a password of 1 to 32 characters of codes 32 to 223 (InvalidCipherArgument
// otherwise), or nothing when its Strong verifier would be longer than 255 characters: the user
// must choose another password. The scrambling tables must be built.
std::optional<KeyMaterial> DeriveKeyMaterial(const CipherState& cipher, std::string_view password, int kind);

// "(" + 8 letters a-j + ")" from the reversed compressed password: the digits of a weighted sum of
// its codes, written locale-free, become letters; short texts are padded with "a", long ones keep
// their last 8.
std::string FolderBaseName(std::string_view verifier);

// The password's characters with codes 32-127 moved up by 128, in reverse order.
SecretBytes MemoKeyPrefix(std::string_view password);

// Stores the keys, verifiers and lengths, and FolderFileBase for kinds 2 and 3 only. KeysFolderBase names the
// folder base the keys were derived for (kinds 2 and 3) and is emptied for the other kinds. Leaves the
// password cells and MemoPassword alone (the password manager derives a stored folder password's keys this
// way).
void StoreKeyMaterial(PasswordKeySet& keys, const KeyMaterial& material);

// What the password dialog's OK commits: TypedPassword and EnteredPassword, MemoPassword
// extended, and the key set when the kind has one.
void CommitAcceptedPassword(PasswordKeySet& keys, const KeyMaterial& material);

// What the dialog's Cancel clears: the password cells, keys, verifiers, their lengths and the
// folder base they belonged to. The trailer lengths, FolderFileBase and MemoPassword stay.
void ClearKeyMaterial(PasswordKeySet& keys);

}  // namespace dorvane
