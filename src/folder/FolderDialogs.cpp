/*
 * Wraps each Private Folder dialog so the folder window is hidden before it and shown again after
 * it, handing the dialog's result back to the command.
 */
#include "folder/FolderDialogs.h"

#include "core/State.h"

namespace dorvane {

int FolderMessage(State& st, Ui& ui, FolderUi& fui, const std::string& text, int buttons) {
    fui.HideFolderWindow();
    const int answer = ShowMessage(st, ui, text, buttons);
    fui.ShowFolderWindow();
    return answer;
}

bool AskFolderPassword(State& st, FolderUi& fui, int action, const std::string& caption,
                       const std::string& prompt) {
    st.Dialog.EncryptionAction = action;
    st.Dialog.DialogCaption = caption;
    st.Dialog.PasswordPrompt = prompt;
    fui.HideFolderWindow();
    st.Dialog.MemoPickAllowed = -1;
    const bool accepted = fui.ShowPasswordDialog();
    fui.ShowFolderWindow();
    // An accepted dialog still counts as refused when it left no strong key.
    return accepted && !st.Keys.StrongKey.empty();
}

std::string AskFolderName(State& st, Ui& ui, FolderUi& fui, const std::string& label) {
    st.Dialog.EnterInitialText.clear();
    st.Dialog.EnterPrompt = label;
    st.Dialog.EnterMode = 2;
    // A dialog closed without OK must read as Cancel, never as an earlier entry.
    st.Dialog.EnterText.clear();
    ui.LetEventsRun();
    fui.HideFolderWindow();
    ui.ShowEnterForm(st.Dialog);
    fui.ShowFolderWindow();
    // The entered text is copied out of the dialog state, so later changes there cannot alter it.
    return std::string(st.Dialog.EnterText.view());
}

}  // namespace dorvane
