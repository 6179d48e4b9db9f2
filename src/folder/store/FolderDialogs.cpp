#include "folder/store/FolderDialogs.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"

namespace dorvane {

Answer FolderMessage(State& st, FolderUi& fui, const std::string& text, MessageKind kind) {
    SetMessageCells(DialogOf(st), text, kind);
    fui.ShowMessageForm(DialogOf(st));
    return DialogOf(st).MessageAnswer;
}

std::string AskFolderName(State& st, Ui& ui, FolderUi& fui, const std::string& label) {
    DialogOf(st).EnterInitialText.clear();
    DialogOf(st).EnterPrompt = label;
    DialogOf(st).EnterMode = EntryMode::FolderName;
    // A dialog closed without OK must read as Cancel, never as an earlier entry.
    DialogOf(st).EnterText.clear();
    ui.LetEventsRun();
    fui.ShowEnterForm(DialogOf(st));
    return std::string(DialogOf(st).EnterText.view());
}

}  // namespace dorvane
