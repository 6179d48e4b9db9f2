#pragma once
// The one road from engine code to the message dialog.

#include <string>

#include "core/Ui.h"
#include "core/state/DialogKinds.h"

namespace dorvane {

struct State;

// Said of a memo or manager file written by a newer version of the program; the file stays as it is.
inline constexpr const char* NewerFileVersionMessage =
    "\n\nDorvane ISN'T ABLE TO MANAGE A FILE.\n\nDOWNLOAD THE LAST Dorvane VERSION !";

// What a message asks: OK alone, or a Yes/No question. A question says what its answers do to the
// user's files and records; that decides its default button, the one Enter answers: the answer
// that leaves them as they are. A bare YesNo is asked as YesDestroys.
enum class MessageKind {
    Ok,
    YesNo,
    YesDestroys,     // Yes deletes, wipes, overwrites or replaces: No is the default
    YesActs,         // Yes acts (creates, moves, closes, goes on) and loses nothing: No is the default
    NoDiscardsWork,  // No throws away unsaved work: Yes is the default
};

// The answer Enter gives for a message kind: Answer::Ok where there is only OK.
Answer DefaultAnswer(MessageKind kind);

// Sets MessageText, MessageButtons and MessageDefault, shows the dialog modally and returns
// MessageAnswer. The answer cell is cleared first: a dialog closed without a button (window
// manager, Escape) reads as Answer::None, never as the Yes of an earlier question. Only
// Answer::Yes is consent.
Answer ShowMessage(State& st, Ui& ui, const std::string& text, MessageKind kind = MessageKind::Ok);
// The cells of that dialog as ShowMessage sets them, for a window that shows it in its own way.
void SetMessageCells(DialogExchange& cells, const std::string& text, MessageKind kind);

}  // namespace dorvane
