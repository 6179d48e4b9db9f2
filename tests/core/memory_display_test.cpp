/*
 * Drives `UpdateMemoryIndicator` with a `MemoryDisplay` stub that logs each call it receives. When
 * the picture is shown, the stub also records which remembered password slots are non-empty at
 * that moment. The tests show the indicator acting only when memory first comes into use: it sets
 * `MemoryInUse` and `MemoryTimerRunning`. In tray mode it only starts the countdown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MemoryDisplay.h"
#include "core/State.h"
#include "support/ScriptedUi.h"

namespace dorvane {
namespace {

// Records what the memory asks of the windows, with the slots held when the picture is shown.
struct RecordingDisplay : MemoryDisplay {
    // Calls in the order they arrived, so both order and count are checked.
    std::vector<std::string> calls;
    // Must point at the state under test before any update; the fixture's constructor sets it.
    const State* state = nullptr;
    // Letters stand for the memo, file, folder and manager slots, in that order.
    void SetIconMemory() override {
        const Memory& m = state->Memory;
        std::string held;
        if (!m.RememberedMemoPassword.empty()) held += 'M';
        if (!m.RememberedFilePassword.empty()) held += 'F';
        if (!m.RememberedFolderPassword.empty()) held += 'P';
        if (!m.RememberedManagerPassword.empty()) held += 'G';
        calls.push_back("icon " + held);
    }
    void StartMemoryTimer() override { calls.push_back("start"); }
    void StopMemoryTimer() override { calls.push_back("stop"); }
};

class MemoryDisplayTest : public ::testing::Test {
  protected:
    MemoryDisplayTest() { display.state = &st; }

    State st;
    testing::ScriptedUi ui;
    RecordingDisplay display;
};

TEST_F(MemoryDisplayTest, RememberingShowsThePictureAndStartsTheCountdownOnce) {
    UpdateMemoryIndicator(st, ui, display);
    // With no slot held, no call is made and memory stays unused.
    EXPECT_TRUE(display.calls.empty()) << "nothing remembered, nothing changes";
    EXPECT_FALSE(st.Memory.MemoryInUse);

    st.Memory.RememberedFilePassword = "secret";
    UpdateMemoryIndicator(st, ui, display);
    st.Memory.RememberedMemoPassword = "other";
    // Memory is already in use here, so this second update adds no call.
    UpdateMemoryIndicator(st, ui, display);
    // The picture was shown while only the file slot was held, then the countdown started once.
    EXPECT_EQ(display.calls, (std::vector<std::string>{"icon F", "start"}));
    EXPECT_TRUE(st.Memory.MemoryInUse);
    EXPECT_TRUE(st.Memory.MemoryTimerRunning);
}

TEST_F(MemoryDisplayTest, InTrayModeOnlyTheCountdownStarts) {
    // `StayOnTray` suppresses the picture, so only the timer call remains.
    st.Settings.StayOnTray = true;
    st.Memory.RememberedFolderPassword = "secret";
    UpdateMemoryIndicator(st, ui, display);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"start"}));
}

}  // namespace
}  // namespace dorvane
