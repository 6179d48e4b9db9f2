#pragma once
// The Password Memo file: the version header, the length and bytes of the digest of the memo's
// working key, then the records 0 to 63, each as three fields (password, description, account),
// every field a signed 32-bit length and that many enciphered bytes. A freshly created memo holds
// 64 zero lengths in place of the records; a length past the end of the file reads as an empty
// field. The backup file is the memo as it was before the latest save.

#include <string>
#include <string_view>

#include "core/Ui.h"
#include "core/state/CipherState.h"
#include "core/state/MemoRecords.h"

namespace dorvane {

struct State;

// Fields are stored cut to this many characters.
inline constexpr std::size_t MemoFieldLimit = 256;

// The three fields of one record in the order the file stores them.
enum class MemoField { Password, Description, Account };

// The bytes of a new memo under key: header, digest and 64 empty records.
std::string MemoCreatedBytes(const State& st, std::string_view key);
// The bytes of a saved memo: every field of records, cut to 256 characters and enciphered under key.
std::string MemoSavedBytes(State& st, std::string_view key, const MemoRecords& records);
// One field as stored: the text cut to 256 characters, added to the key, then enciphered.
std::string EncipherMemoField(const CipherState& cipher, std::string_view text, std::string_view key);

enum class MemoReadStatus {
    Ok,
    UnknownHeader,  // none of the known headers: the callers set such a file aside
    EmptyDigest,    // a digest length of 0: set aside too
    WrongPassword,  // the stored digest is not the key's
    Damaged,        // anything else a writer of ours cannot have written: left as it is
    NewerVersion,   // written by a newer version of the program: left as it is
    Unreadable,     // the file cannot be opened or read: left as it is
};

struct MemoReadResult {
    MemoReadStatus Status = MemoReadStatus::Damaged;
    // The records when Status is Ok (MemoOpen untouched), else all empty.
    MemoRecords Records;
    // The runtime error number when Status is Unreadable.
    long ErrorNumber = 0;
};

// Checks the memo file at path under key and reads its records. Never throws for anything the file
// holds, never deletes or changes it, and reads no more than the file's own size allows.
MemoReadResult ReadMemoFile(State& st, const std::string& path, std::string_view key);

// Moves a damaged memo out of the way under the first free name of path + ".bad", ".bad1",
// ".bad2", ... and answers that name. Nothing is ever replaced; when no name can be taken the file
// stays where it is and RuntimeError is thrown.
std::string SetMemoFileAside(const std::string& memoPath);

// Writes a new or re-keyed memo: the bytes go to a file beside the memo, are made durable, and then
// take the memo's place. The backup is not touched. Throws RuntimeError when it fails, with the
// memo as it was.
void WriteMemoFile(const std::string& memoPath, std::string_view bytes);
enum class MemoBackup {
    Rotate,  // the memo on disk becomes the backup
    Keep,    // the backup stays as it is
};

// A save: as WriteMemoFile. With Rotate, once the new bytes are durable, a memo that exists gets a
// second name beside it, that name replaces the backup in one step, and only then do the new
// bytes replace the memo: whenever the process ends, the memo is old or new and a backup that
// existed still exists. A failure throws RuntimeError.
void SaveMemoFile(const std::string& memoPath, const std::string& backupPath, std::string_view bytes,
                  MemoBackup backup = MemoBackup::Rotate);

}  // namespace dorvane
