#pragma once
// The engine's Ui on Qt: shows the message, entry and wait windows and the progress bar of the
// window that started the work, and gives the event loop its turns.

#include <QElapsedTimer>
#include <QPointer>

#include "core/Ui.h"

namespace dorvane {

struct State;

class FormWait;

class QtUi : public Ui {
  public:
    explicit QtUi(State& state);
    ~QtUi() override;

    void ShowMessageForm(DialogExchange& cells) override;
    void ShowInfoBox(const std::string& title, const std::string& text, bool critical = false) override;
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

    FormWait* WaitForm() const;

    // True once EndProcess has begun unloading the windows, so their close handlers do not start
    // a shutdown of their own.
    static bool IsProcessEnding();

  private:
    State& state_;
    QPointer<FormWait> wait_;
    ProgressBarPainter bar_;
    QElapsedTimer lastTurn_;
    int busyDepth_ = 0;
};

}  // namespace dorvane
