/*
 * Fills the dialog exchange cells from a PasswordRequest, shows the host's dialog and judges
 * success by the resulting key set.
 */
#include "core/PasswordDialog.h"

#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/PasswordKeySet.h"

namespace dorvane {

bool AskPassword(State& st, PasswordDialogHost& host, const PasswordRequest& request) {
    DialogExchange& cells = DialogOf(st);
    const bool offered = request.remembered == RememberedPassword::Offered;
    cells.PasswordKind = request.kind;
    cells.PasswordAsked = request.ask;
    cells.DialogCaption = request.caption;
    cells.PasswordPrompt = request.prompt;
    // The memo's own password cannot be picked from the memo it opens.
    cells.MemoPickAllowed = request.kind != PasswordKindMemo;
    // PasswordIsNew is set only for this dialog's lifetime, so later dialogs offer the remembered
    // password again.
    if (!offered) cells.PasswordIsNew = true;
    const bool accepted = host.ShowPasswordDialog();
    if (!offered) cells.PasswordIsNew = false;
    // Acceptance alone is not enough: an empty StrongKey counts as failure.
    return accepted && !KeysOf(st).StrongKey.empty();
}

}  // namespace dorvane
