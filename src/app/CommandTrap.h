#pragma once
// The one handler of the windows' commands. A command runs on an event the application delivers
// (a click, a menu choice, a timer, a drop), or, on the command-line road, under RunTrapped
// itself: an error that neither the command nor the engine under it handled ends the program on
// the fatal-error road, logged with its number, instead of leaving the process without a word.

#include <QApplication>
#include <exception>
#include <utility>

namespace dorvane {

struct State;
class Ui;

// Ends the program on the fatal-error road with error's number: a file error keeps its own,
// running out of memory is 7, anything else an invalid procedure call (5).
[[noreturn]] void EndOnUnhandledError(State& state, Ui& ui, const std::exception& error);

// Runs command; an error it lets out ends the program through EndOnUnhandledError. A template, as
// every event the program delivers runs through it.
template <class Command>
void RunTrapped(State& state, Ui& ui, Command&& command) {
    try {
        std::forward<Command>(command)();
    } catch (const std::exception& error) {
        EndOnUnhandledError(state, ui, error);
    }
}

// The program's application: once TrapErrors has named the state and the Ui, every event it
// delivers runs under RunTrapped, so an error is caught where it leaves the window's handler,
// before it crosses an event loop.
class ProgramApplication : public QApplication {
  public:
    ProgramApplication(int& argc, char** argv);
    void TrapErrors(State& state, Ui& ui);
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    State* state_ = nullptr;
    Ui* ui_ = nullptr;
};

}  // namespace dorvane
