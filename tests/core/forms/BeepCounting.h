#pragma once
// What the message and entry window tests share: a fresh state for each test, and the windows'
// beeps counted while it runs.

#include <QObject>

#include "core/State.h"
#include "core/forms/WindowFramework.h"

namespace dorvane::testing {

class BeepCountingTest : public QObject {
  protected:
    void StartCounting() {
        state = State();
        beeps = 0;
        SetBeepHandler([this] { ++beeps; });
    }
    void StopCounting() { SetBeepHandler(nullptr); }

    State state;
    int beeps = 0;
};

}  // namespace dorvane::testing
