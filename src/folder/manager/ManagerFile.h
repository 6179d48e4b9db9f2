#pragma once
// The password manager file: eight rows of folder passwords under one global password G.
//
// Current form: the version header (15 bytes), a signed 32-bit length n, n bytes of
// PasswordDigest(G, 2), then the rows 0 to 7. An empty row is one length 0. A used row is three
// fields (base name, folder password, folder name), each a length and that many bytes of
// EncryptText(ByteAddEncrypt(field, G, 3), G, 2); an empty field is a length 0 and no bytes.
// Older form (read only): no header; the length and bytes of ScrambleText(G, 3) taken three
// times, then the rows as above, each field UnscrambleText'ed twice before ByteSubDecrypt.
// Every integer is little-endian.

#include <string>
#include <string_view>

#include "core/state/CipherState.h"
#include "core/state/ManagerSlots.h"

namespace dorvane {

struct State;

// Said of a manager file no writer of ours can have written; the file stays as it is.
inline constexpr const char* ManagerDamagedMessage = "\n\nPASSWORD MANAGER FILE IS DAMAGED !";

// The bytes of a new manager under global: header, digest and eight empty rows (51 + n bytes).
std::string ManagerCreatedBytes(const State& st, std::string_view global);
// The bytes of the manager holding rows under global, in the current form. A row is written when
// its base name is not empty.
std::string ManagerSavedBytes(const State& st, std::string_view global, const ManagerSlots& rows);
// One field as stored in the current form ("" for an empty field).
std::string EncipherManagerField(const CipherState& cipher, std::string_view field, std::string_view global);

enum class ManagerReadStatus {
    Ok,             // the current form, read
    OkOlderForm,    // the older form, read: the caller rewrites it in the current form
    EmptyDigest,    // a digest length of 0
    WrongPassword,  // the stored digest or verifier is not the global password's
    Damaged,        // anything a writer of ours cannot have written
    NewerVersion,   // written by a newer version of the program
    Unreadable,     // the file cannot be opened or read
};

struct ManagerReadResult {
    ManagerReadStatus Status = ManagerReadStatus::Damaged;
    // The rows when Status is Ok or OkOlderForm, else all empty.
    ManagerSlots Slots;
    // The runtime error number when Status is Unreadable.
    long ErrorNumber = 0;
};

// Checks the manager file at path under global and reads its rows. Never throws for anything the
// file holds, never changes or deletes it, and reads nothing beyond the file's own size: every
// length is checked against what is left, every field deciphered under a guard, every base name
// must have the form a folder password gives and every password the form the password rules
// allow.
ManagerReadResult ReadManagerFile(State& st, const std::string& path, std::string_view global);

// The manager file takes bytes in one step: written beside it, made durable, then renamed over it.
// Throws RuntimeError when it fails, with the file as it was; FolderNotFlushed when only the
// folder's flush after the rename failed, with the file holding the new bytes.
void WriteManagerFile(const std::string& path, std::string_view bytes);

}  // namespace dorvane
