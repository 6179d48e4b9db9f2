#pragma once
// The rules of the Password Memo window as plain functions: which records are used, the search,
// the text of "Copy all", the random password and the help set.

#include <optional>
#include <string>
#include <string_view>

#include "core/state/Help.h"
#include "core/state/MemoRecords.h"
#include "platform/SecretBytes.h"

namespace dorvane {

// Where the memo window was opened from: the menu (editable, saved on close) or the password
// dialog's memo button (read-only, picks a password).
enum class MemoOpener { Menu, Picker };

// Longest random password the window makes.
inline constexpr int MaxRandomPasswordLength = 256;

// Leading blanks removed, as the window shows a field: a view into text, so that no copy of a
// field is made.
std::string_view LTrim(std::string_view text);

// A record is used when one of its fields holds more than blanks.
bool RecordUsed(const MemoRecords& records, int index);
bool AnyRecordUsed(const MemoRecords& records);

// The first record whose password, description or account contains search, both in upper case;
// record 0 for an empty search, nothing when no record matches.
std::optional<int> FindRecord(const MemoRecords& records, std::string_view search);
// Upper case of a Windows-1252 text: the accented letters too, not only A to Z.
SecretBytes UpperCase1252(std::string_view text);

// The clipboard text of every used record; empty when no record is used.
SecretBytes CopyAllText(const MemoRecords& records);

// The length a random-password answer asks for: the number it reads as, rounded to a whole number,
// when that is 1 to 256; nothing otherwise.
std::optional<int> RandomPasswordLength(std::string_view answer);
// length letters and digits from the system's secure random source, each equally likely.
SecretBytes RandomMemoPassword(int length);

// The memo window's help set: the full set from the menu, the picker's one topic otherwise.
void FillMemoHelp(Help& help, MemoOpener opener);

}  // namespace dorvane
