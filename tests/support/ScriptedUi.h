#pragma once
// A Ui for engine tests: answers dialogs from a script and records everything shown.

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Ui.h"
#include "core/state/DialogKinds.h"

namespace dorvane::testing {

// Thrown by EndProcess so a test can catch the end of the program.
struct ProcessEnded : std::runtime_error {
    explicit ProcessEnded(int code) : std::runtime_error("process ended"), exitCode(code) {}
    int exitCode;
};

// A scripted message answer: the button Enter presses (the dialog's default).
inline constexpr Answer AnswerByEnter = static_cast<Answer>(-1);

class ScriptedUi : public Ui {
  public:
    // Scripted answers, consumed in order. A message with no scripted answer is left unanswered
    // (as if closed by the window manager); an entry with none answers "" (Cancel).
    std::deque<Answer> messageAnswers;
    std::deque<std::string> enterAnswers;

    // What was shown, in order.
    std::vector<std::string> messages;
    std::vector<MessageButtonSet> messageButtons;
    std::vector<Answer> messageDefaults;
    std::vector<std::string> infoBoxes;     // "title|text", every box whatever its icon
    std::vector<std::string> warningBoxes;  // "title|text" of the boxes with the exclamation icon
    std::vector<std::string> enterPrompts;
    std::vector<std::string> waitTexts;
    std::vector<long> percentages;
    std::vector<long> barValues;
    std::vector<int> sleeps;
    int beeps = 0;
    int eventTurns = 0;
    int busyDepth = 0;
    bool waitShown = false;
    // The bar a window has lent; PaintBar paints it too, as the program's Ui does.
    ProgressBarPainter progressBar;

    void ShowMessageForm(DialogExchange& cells) override;
    void ShowInfoBox(const std::string& title, const std::string& text, bool critical) override;
    void ShowWarningBox(const std::string& title, const std::string& text) override;
    void ShowEnterForm(DialogExchange& cells) override;
    void ShowWaitForm(const DialogExchange& cells) override;
    void ShowWaitPercentage(long percent) override;
    void UnloadWaitForm() override;
    void PaintBar(int barType, Color barColor, long value, long maximum) override;
    void SetProgressBar(ProgressBarPainter bar) override;
    void SetBusy(bool busy) override;
    void Beep() override;
    void LetEventsRun() override;
    void Sleep(int milliseconds) override;
    [[noreturn]] void EndProcess(int exitCode) override;
};

}  // namespace dorvane::testing
