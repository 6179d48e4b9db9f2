/*
 * Routes errors that escape event delivery to FatalError: after TrapErrors records the state and
 * the Ui, notify wraps each delivery in RunTrapped.
 */
#include "app/CommandTrap.h"

#include "core/FatalError.h"
#include "platform/ErrorNumber.h"

namespace dorvane {

void EndOnUnhandledError(State& state, Ui& ui, const std::exception& error) {
    FatalError(state, ui, ErrorNumberOf(error));
}

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void ProgramApplication::TrapErrors(State& state, Ui& ui) {
    state_ = &state;
    ui_ = &ui;
}

bool ProgramApplication::notify(QObject* receiver, QEvent* event) {
    // Before TrapErrors there is no state to report through, so events pass straight through
    // untrapped.
    if (!state_) return QApplication::notify(receiver, event);
    bool handled = false;
    RunTrapped(*state_, *ui_, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace dorvane
