#pragma once
// The rules of the password dialog, as plain functions the window calls: what OK does with the two
// boxes, which memory slot a kind uses, and the caption warning while typing. The window only
// converts its text and shows the result.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/Ui.h"
#include "core/state/Memory.h"
#include "platform/SecretBytes.h"

namespace dorvane {

struct State;

inline constexpr std::string_view EmptyPasswordMessage =
    "\n\nYOU MUST ENTER A PASSWORD (MAX. 32 CHARACTERS) !";
inline constexpr std::string_view MismatchMessage = "\n\nPASSWORD ERROR !";
inline constexpr std::string_view TooLongMessage = "\n\nSORRY:  MAX. 32 CHARACTERS !";
inline constexpr std::string_view BadCharacterMessage =
    "\nYOU HAVE TYPED A CHARACTER THAT IS NOT ALLOWED IN Dorvane PASSWORD NAME !\n\nCHANGE PASSWORD !";
inline constexpr std::string_view UnusablePasswordMessage = "\n\nPLEASE, CHANGE PASSWORD !";
inline constexpr std::string_view LongTextWarning = "   *** Warning: text exceeds 32 characters ***";

enum class PasswordOkVerdict {
    Accepted,       // the dialog closes; the key set, the slot and the password cells are committed
    Refused,        // a message was shown; the dialog stays open
    HiddenMessage,  // nothing accepted; the window prints HiddenText and stays open
};

struct PasswordOkResult {
    PasswordOkVerdict Verdict = PasswordOkVerdict::Refused;
    // Both boxes are emptied (too long, or a password that gives no usable key).
    bool ClearBoxes = false;
    std::string HiddenText;
};

// The OK button, on the boxes' texts as typed (Unicode code points; a character without a
// Windows-1252 byte is refused by the character rule). Reads PasswordAsked and PasswordKind.
// The rules in order: blank-only, the hidden message, a mismatch of the untrimmed boxes (new
// passwords only), more than 32 characters, a code outside 32-223, a password that gives no usable
// Strong verifier. A refusal beeps where the rule says so and shows its message through ui; only
// the blank and mismatch refusals change anything (they empty FolderFileBase). On success the
// trimmed password goes into the slot of its kind and the key set is committed, all at once.
PasswordOkResult PasswordOk(State& st, Ui& ui, std::u32string_view text1, std::u32string_view text2);

// The remembered password of a kind: 1 file, 2 folder, 3 manager; nullptr for any other kind.
SecretBytes* RememberedSlot(Memory& memory, int kind);

// The caption after one box changed to changedLength characters: with the warning when it holds
// more than 32; plain when it holds at most 32 and so does the other box; otherwise unchanged.
std::optional<std::string> CaptionAfterTyping(const std::string& dialogCaption, std::size_t changedLength,
                                              std::size_t otherLength);

}  // namespace dorvane
