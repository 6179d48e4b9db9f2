#include "folder/store/FolderDialogs.h"

namespace dorvane {

int FolderMessage(State& st, FolderUi& fui, const std::string& text, int buttons) {
    SetMessageCells(st.Dialog, text, buttons);
    fui.ShowMessageForm(st.Dialog);
    return st.Dialog.MessageAnswer;
}

bool AskPassword(State& st, PasswordDialogHost& host, int kind, int action, const std::string& caption,
                 const std::string& prompt, RememberedPassword remembered) {
    DialogExchange& cells = st.Dialog;
    const bool offered = remembered == RememberedPassword::Offered;
    cells.PasswordKind = kind;
    cells.EncryptionAction = action;
    cells.DialogCaption = caption;
    cells.PasswordPrompt = prompt;
    cells.MemoPickAllowed = -1;
    if (!offered) cells.PasswordIsNew = -1;
    const bool accepted = host.ShowPasswordDialog();
    if (!offered) cells.PasswordIsNew = 0;
    return accepted && !st.Keys.StrongKey.empty();
}

std::string AskFolderName(State& st, Ui& ui, FolderUi& fui, const std::string& label) {
    st.Dialog.EnterInitialText.clear();
    st.Dialog.EnterPrompt = label;
    st.Dialog.EnterMode = 2;
    // A dialog closed without OK must read as Cancel, never as an earlier entry.
    st.Dialog.EnterText.clear();
    ui.LetEventsRun();
    fui.ShowEnterForm(st.Dialog);
    return std::string(st.Dialog.EnterText.view());
}

}  // namespace dorvane
