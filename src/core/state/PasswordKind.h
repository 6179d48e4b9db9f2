#pragma once
// Whose password the password dialog asks for (the PasswordKind exchange cell), and whether it is
// a new one (the PasswordAsked cell).

namespace dorvane {

// What a password is for; selects the dialog's buttons, the memory slot and the derivation.
enum PasswordKindCode : int {
    PasswordKindNone = 0,  // no dialog has asked yet
    PasswordKindFile = 1,
    PasswordKindFolder = 2,
    PasswordKindManager = 3,
    PasswordKindMemo = 4,
};

// A new password is typed twice and must match; an existing one is typed once.
enum class PasswordAsk { New, Existing };

}  // namespace dorvane
