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

int ShowMessage(State& st, Ui& ui, const std::string& text, int buttons) {
    DialogExchange& cells = st.Dialog;
    cells.MessageText = text;
    cells.MessageButtons = IsQuestion(buttons) ? ButtonsYesNo : buttons;
    cells.MessageDefault = DefaultAnswer(buttons);
    cells.MessageAnswer = AnswerNone;
    ui.ShowMessageForm(cells);
    return cells.MessageAnswer;
}

}  // namespace dorvane
