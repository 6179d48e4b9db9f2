/*
 * Maps a message kind to its buttons and default answer, writes them to the dialog exchange, and
 * returns the answer the modal dialog left there.
 */
#include "core/Messages.h"

#include "core/StateParts.h"
#include "core/state/DialogExchange.h"

namespace dorvane {

Answer DefaultAnswer(MessageKind kind) {
    if (kind == MessageKind::Ok) return Answer::Ok;
    // YesNo, YesDestroys and YesActs all default to No; only NoDiscardsWork defaults to Yes.
    return kind == MessageKind::NoDiscardsWork ? Answer::Yes : Answer::No;
}

void SetMessageCells(DialogExchange& cells, const std::string& text, MessageKind kind) {
    cells.MessageText = text;
    // Every kind but Ok gets the Yes/No pair.
    cells.MessageButtons = kind == MessageKind::Ok ? MessageButtonSet::Ok : MessageButtonSet::YesNo;
    cells.MessageDefault = DefaultAnswer(kind);
    cells.MessageAnswer = Answer::None;
}

Answer ShowMessage(State& st, Ui& ui, const std::string& text, MessageKind kind) {
    SetMessageCells(DialogOf(st), text, kind);
    ui.ShowMessageForm(DialogOf(st));
    return DialogOf(st).MessageAnswer;
}

}  // namespace dorvane
