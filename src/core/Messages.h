#pragma once
// The one road from engine code to the message dialog.

#include <string>

#include "core/State.h"
#include "core/Ui.h"

namespace dorvane {

// Said of a memo or manager file written by a newer version of the program; the file stays as it is.
inline constexpr const char* NewerFileVersionMessage =
    "\n\nDorvane ISN'T ABLE TO MANAGE A FILE.\n\nDOWNLOAD THE LAST Dorvane VERSION !";

enum MessageButtonSet : int { ButtonsOk = 1, ButtonsYesNo = 2 };
enum MessageAnswerCode : int { AnswerNone = 0, AnswerYes = 1, AnswerOk = 1, AnswerNo = 2 };

// Sets MessageText and MessageButtons, shows the dialog modally and returns MessageAnswer. The
// answer cell is cleared first: a dialog closed without a button (window manager, Escape) reads
// as AnswerNone, never as the Yes of an earlier question. Only AnswerYes is consent.
int ShowMessage(State& st, Ui& ui, const std::string& text, int buttons = ButtonsOk);

}  // namespace dorvane
