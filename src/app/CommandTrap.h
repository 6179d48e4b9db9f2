#pragma once
// The one handler of the windows' commands. A command runs on an event the application delivers
// (a click, a menu choice, a timer, a drop), or, on the command-line road, under RunTrapped
// itself: an error that neither the command nor the engine under it handled ends the program on
// the fatal-error road, logged with its number, instead of leaving the process without a word.

#include <QApplication>
#include <functional>

namespace dorvane {

struct State;
class Ui;

// Runs command; an error it lets out goes to FatalError with its number: a file error keeps its
// own, running out of memory is 7, anything else an invalid procedure call (5).
void RunTrapped(State& state, Ui& ui, const std::function<void()>& command);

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
