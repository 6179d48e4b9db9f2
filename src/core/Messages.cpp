#include "core/Messages.h"

#include "core/StateParts.h"
#include "core/state/DialogExchange.h"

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
    SetMessageCells(DialogOf(st), text, buttons);
    ui.ShowMessageForm(DialogOf(st));
    return DialogOf(st).MessageAnswer;
}

}  // namespace dorvane
