#pragma once
// Whose password the password dialog asks for: the value of the PasswordKind exchange cell.

namespace dorvane {

// What a password is for; selects the dialog's buttons, the memory slot and the derivation.
enum PasswordKindCode : int {
    PasswordKindFile = 1,
    PasswordKindFolder = 2,
    PasswordKindManager = 3,
    PasswordKindMemo = 4,
};

}  // namespace dorvane
