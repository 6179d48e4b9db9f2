#include "core/PasswordDialog.h"

#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/PasswordKeySet.h"

namespace dorvane {

bool AskPassword(State& st, PasswordDialogHost& host, PasswordKindCode kind, int action,
                 const std::string& caption, const std::string& prompt, RememberedPassword remembered) {
    DialogExchange& cells = DialogOf(st);
    const bool offered = remembered == RememberedPassword::Offered;
    cells.PasswordKind = kind;
    cells.EncryptionAction = action;
    cells.DialogCaption = caption;
    cells.PasswordPrompt = prompt;
    // The memo's own password cannot be picked from the memo it opens.
    cells.MemoPickAllowed = kind == PasswordKindMemo ? 0 : -1;
    if (!offered) cells.PasswordIsNew = -1;
    const bool accepted = host.ShowPasswordDialog();
    if (!offered) cells.PasswordIsNew = 0;
    return accepted && !KeysOf(st).StrongKey.empty();
}

}  // namespace dorvane
