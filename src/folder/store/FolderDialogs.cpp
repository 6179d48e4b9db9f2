#include "folder/store/FolderDialogs.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"

namespace dorvane {

int FolderMessage(State& st, FolderUi& fui, const std::string& text, int buttons) {
    SetMessageCells(DialogOf(st), text, buttons);
    fui.ShowMessageForm(DialogOf(st));
    return DialogOf(st).MessageAnswer;
}

std::string AskFolderName(State& st, Ui& ui, FolderUi& fui, const std::string& label) {
    DialogOf(st).EnterInitialText.clear();
    DialogOf(st).EnterPrompt = label;
    DialogOf(st).EnterMode = 2;
    // A dialog closed without OK must read as Cancel, never as an earlier entry.
    DialogOf(st).EnterText.clear();
    ui.LetEventsRun();
    fui.ShowEnterForm(DialogOf(st));
    return std::string(DialogOf(st).EnterText.view());
}

}  // namespace dorvane
