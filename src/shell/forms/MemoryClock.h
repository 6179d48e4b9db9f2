#pragma once
// The program's one memory-clearing countdown and the indicator's change notice. It belongs to the
// application, not to a window, so the countdown neither stops nor doubles when the program moves
// between its main window and the tray.

#include <QObject>
#include <QTimer>
#include <functional>

#include "shell/MemoryIndicator.h"

namespace dorvane {

struct State;

class MemoryClock : public QObject, public MemoryDisplay {
    Q_OBJECT
  public:
    // forgetClipboard takes a password the program put on the clipboard off it again.
    explicit MemoryClock(State& state, std::function<void()> forgetClipboard = {}, QObject* parent = nullptr);

    void SetIconMemory() override;
    void StartMemoryTimer() override;
    void StopMemoryTimer() override;
    // Also takes a password the program put on the clipboard off it.
    void MemoryForgotten() override;

    // One minute of the countdown (what the timer runs every 60 s).
    void Tick();
    QTimer& Timer() { return timer_; }

  signals:
    // The indicator picture (0..15) every memory indicator should now show.
    void MemoryPictureChanged(int picture);

  private:
    State& state_;
    std::function<void()> forgetClipboard_;
    QTimer timer_;
};

}  // namespace dorvane
