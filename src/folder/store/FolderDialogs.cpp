#include "folder/store/FolderDialogs.h"

namespace dorvane {

int FolderMessage(State& st, FolderUi& fui, const std::string& text, int buttons) {
    SetMessageCells(st.Dialog, text, buttons);
    fui.ShowMessageForm(st.Dialog);
    return st.Dialog.MessageAnswer;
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
