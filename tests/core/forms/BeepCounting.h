#pragma once
// What the message and entry window tests share: a fresh state for each test, and the windows'
// beeps counted while it runs. A test that derives from it gets both from these slots; one that
// needs more before each test declares its own init and calls StartCounting there.

#include <QObject>

#include "core/State.h"
#include "core/forms/WindowFramework.h"

namespace dorvane::testing {

class BeepCountingTest : public QObject {
    Q_OBJECT

  protected:
    void StartCounting() {
        state = State();
        beeps = 0;
        SetBeepHandler([this] { ++beeps; });
    }
    void StopCounting() { SetBeepHandler(nullptr); }

    State state;
    int beeps = 0;

  private slots:
    void init() { StartCounting(); }
    void cleanup() { StopCounting(); }
};

}  // namespace dorvane::testing
