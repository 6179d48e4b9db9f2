#pragma once
// The engine's only way to the user. The windows implement it; tests implement it with scripted
// answers and a record of every text shown. Modal dialogs keep the exchange protocol: the caller
// fills the cells of DialogExchange, shows the dialog, and reads the answer cell afterwards.

#include <functional>
#include <string>

#include "core/state/Color.h"

namespace dorvane {

struct DialogExchange;

// Where the wait window is centred, in twips of the screen.
struct WaitCentre {
    int X = 0;
    int Y = 0;
};

// A window's segmented progress bar, as PaintBar paints it: bar type (0 lower, 1 upper), colour,
// value and maximum.
using ProgressBarPainter = std::function<void(int barType, Color barColor, long value, long maximum)>;

class Ui {
  public:
    virtual ~Ui() = default;

    // Message dialog: reads MessageText and MessageButtons, answers in MessageAnswer (OK or Yes,
    // No; left as the caller reset it when the window is closed otherwise).
    virtual void ShowMessageForm(DialogExchange& cells) = 0;
    // The platform's message box with the information icon (or the critical icon).
    virtual void ShowInfoBox(const std::string& title, const std::string& text, bool critical = false) = 0;
    // The same box with the exclamation icon.
    virtual void ShowWarningBox(const std::string& title, const std::string& text) {
        ShowInfoBox(title, text);
    }
    // Entry dialog: reads EnterMode, EnterPrompt and EnterInitialText, answers in EnterText.
    virtual void ShowEnterForm(DialogExchange& cells) = 0;

    // Wait window: reads WaitText, WaitStyle, WaitCentreX and WaitCentreY; shown modeless.
    virtual void ShowWaitForm(const DialogExchange& cells) = 0;
    // Shows a percentage already scaled by the caller (see WaitPercentageValue).
    virtual void ShowWaitPercentage(long percent) = 0;
    virtual void UnloadWaitForm() = 0;

    // The segmented progress bar of the window that started the work.
    virtual void PaintBar(int barType, Color barColor, long value, long maximum) = 0;
    // The window that starts long work lends its bar to PaintBar, and takes it back (an empty
    // painter) when the work is over or the window goes. A Ui that paints no bar ignores it.
    virtual void SetProgressBar(ProgressBarPainter /*bar*/) {}

    // Hourglass pointer on (true) or back to normal (false).
    virtual void SetBusy(bool busy) = 0;
    virtual void Beep() = 0;
    // Gives the event loop a turn so progress displays paint and the user can cancel.
    virtual void LetEventsRun() = 0;
    // Blocks for the given milliseconds (settle waits of the wiping routine and others).
    virtual void Sleep(int milliseconds) = 0;

    // Unloads every window and ends the process. Never returns; tests throw instead.
    [[noreturn]] virtual void EndProcess(int exitCode) = 0;
};

}  // namespace dorvane
