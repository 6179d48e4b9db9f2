#include "core/Messages.h"

namespace dorvane {

int ShowMessage(State& st, Ui& ui, const std::string& text, int buttons) {
    DialogExchange& cells = st.Dialog;
    cells.MessageText = text;
    cells.MessageButtons = buttons;
    cells.MessageAnswer = AnswerNone;
    ui.ShowMessageForm(cells);
    return cells.MessageAnswer;
}

}  // namespace dorvane
