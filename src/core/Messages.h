#pragma once
// The one road from engine code to the message dialog.

#include <string>

#include "core/Ui.h"

namespace dorvane {

struct State;

// Said of a memo or manager file written by a newer version of the program; the file stays as it is.
inline constexpr const char* NewerFileVersionMessage =
    "\n\nDorvane ISN'T ABLE TO MANAGE A FILE.\n\nDOWNLOAD THE LAST Dorvane VERSION !";

// The values of the MessageButtons cell.
enum MessageButtonSet : int { ButtonsOk = 1, ButtonsYesNo = 2 };
enum MessageAnswerCode : int { AnswerNone = 0, AnswerYes = 1, AnswerOk = 1, AnswerNo = 2 };

// A Yes/No question says what its answers do to the user's files and records; that decides its
// default button, the one Enter answers: the answer that leaves them as they are. Callers pass
// one of these in place of ButtonsYesNo (a bare ButtonsYesNo is asked as YesDestroys).
enum QuestionKind : int {
    YesDestroys = 101,     // Yes deletes, wipes, overwrites or replaces: No is the default
    YesActs = 102,         // Yes acts (creates, moves, closes, goes on) and loses nothing: No is the default
    NoDiscardsWork = 103,  // No throws away unsaved work: Yes is the default
};

// The answer Enter gives for a button set or question kind: AnswerOk where there is only OK.
int DefaultAnswer(int buttons);

// Sets MessageText, MessageButtons and MessageDefault, shows the dialog modally and returns
// MessageAnswer. The answer cell is cleared first: a dialog closed without a button (window
// manager, Escape) reads as AnswerNone, never as the Yes of an earlier question. Only AnswerYes
// is consent. buttons is ButtonsOk or a QuestionKind.
int ShowMessage(State& st, Ui& ui, const std::string& text, int buttons = ButtonsOk);
// The cells of that dialog as ShowMessage sets them, for a window that shows it in its own way.
void SetMessageCells(DialogExchange& cells, const std::string& text, int buttons);

}  // namespace dorvane
