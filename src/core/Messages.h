#pragma once
// The one road from engine code to the message dialog.

#include <string>

#include "core/State.h"
#include "core/Ui.h"

namespace dorvane {

enum MessageButtonSet : int { ButtonsOk = 1, ButtonsYesNo = 2 };
enum MessageAnswerCode : int { AnswerNone = 0, AnswerYes = 1, AnswerOk = 1, AnswerNo = 2 };

// Sets MessageText and MessageButtons, shows the dialog modally and returns MessageAnswer. The
// answer cell is cleared first: a dialog closed without a button (window manager, Escape) reads
// as AnswerNone, never as the Yes of an earlier question. Only AnswerYes is consent.
int ShowMessage(State& st, Ui& ui, const std::string& text, int buttons = ButtonsOk);

}  // namespace dorvane
