#include "core/Messages.h"

#include "core/State.h"

namespace dorvane {

namespace {

bool IsQuestion(int buttons) {
    return buttons == ButtonsYesNo || buttons == YesDestroys || buttons == YesActs ||
           buttons == NoDiscardsWork;
}

}  // namespace

int DefaultAnswer(int buttons) {
    return IsQuestion(buttons) && buttons != NoDiscardsWork ? AnswerNo : AnswerYes;
}

void SetMessageCells(DialogExchange& cells, const std::string& text, int buttons) {
    cells.MessageText = text;
    cells.MessageButtons = IsQuestion(buttons) ? ButtonsYesNo : buttons;
    cells.MessageDefault = DefaultAnswer(buttons);
    cells.MessageAnswer = AnswerNone;
}

int ShowMessage(State& st, Ui& ui, const std::string& text, int buttons) {
    SetMessageCells(st.Dialog, text, buttons);
    ui.ShowMessageForm(st.Dialog);
    return st.Dialog.MessageAnswer;
}

}  // namespace dorvane
