#pragma once
// The small topmost wait window shown while long work runs: a white strip with a percentage
// (Strip) or a captioned box with a text (Box). It reads WaitText, WaitStyle and the centre
// point when it is made, and the scale of the percentage from the state; the caller shows it
// modeless and closes it when done.

#include <QWidget>

#include "core/state/DialogExchange.h"

class QLabel;

namespace dorvane {

struct State;

class FormWait : public QWidget {
    Q_OBJECT
  public:
    FormWait(const State& state, const DialogExchange& cells, QWidget* parent = nullptr);

    // Shows the percentage a finished phase reaches (the caller's percent becomes 100 when no
    // wiping follows).
    void ShowPercentage(long& percent);
    // Shows a percentage already scaled.
    void ShowPercentageValue(long value);

    QLabel* waitTextLabel = nullptr;
    QLabel* percentageLabel = nullptr;

  private:
    const State& state_;
};

}  // namespace dorvane
