/*
 * These tests drive the memory of remembered passwords and its indicator. A recording display logs
 * the icon key, the timer's start and stop, and each forgetting in order, so each test compares
 * the whole sequence. Counting is MemoryTimerTick, one call per minute, checked against
 * Settings.MemoryClearMinutes. The timer, the menu's Clear and the tray's Clear are each expected
 * to wipe the same secrets and lock the password manager. A LongWork alive across ticks holds the
 * clearing back until it ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/LongWork.h"
#include "core/State.h"
#include "shell/MemoryIndicator.h"
#include "shell/MemoryPictures.h"
#include "support/ScriptedUi.h"

namespace dorvane {
namespace {

// Records what the memory asks of the windows.
struct RecordingDisplay : MemoryDisplay {
    std::vector<std::string> calls;
    // Must point at the tested State before any SetIconMemory call; the fixture's constructor sets
    // it.
    const State* state = nullptr;
    // Logs the key of the memory as it is at that moment, so an emptied memory shows as "icon ".
    void SetIconMemory() override { calls.push_back("icon " + MemoryIndicatorKey(state->Memory)); }
    void StartMemoryTimer() override { calls.push_back("start"); }
    void StopMemoryTimer() override { calls.push_back("stop"); }
    void MemoryForgotten() override { calls.push_back("forgotten"); }
};

class MemoryIndicatorTest : public ::testing::Test {
  protected:
    MemoryIndicatorTest() { display.state = &st; }
    // All four slots filled make the key "1234".
    void RememberAll() {
        st.Memory.RememberedMemoPassword = "m";
        st.Memory.RememberedFilePassword = "f";
        st.Memory.RememberedFolderPassword = "p";
        st.Memory.RememberedManagerPassword = "g";
    }
    // Every road that clears the memory: the timer, the menu's Clear and the tray's.
    std::vector<std::pair<const char*, std::function<void()>>> ClearingRoads() {
        return {
            {"timer",
             [this] {
                 // A limit of 1 lets a single tick reach it.
                 st.Settings.MemoryClearMinutes = 1;
                 MemoryTimerTick(st, display);
             }},
            {"Clear", [this] { ClearMemory(st, ui, display); }},
            {"tray Clear", [this] { ClearMemoryFromTray(st, ui, display); }},
        };
    }
    bool AllForgotten() const {
        return st.Memory.RememberedMemoPassword.empty() && st.Memory.RememberedFilePassword.empty() &&
               st.Memory.RememberedFolderPassword.empty() && st.Memory.RememberedManagerPassword.empty();
    }

    State st;
    testing::ScriptedUi ui;
    RecordingDisplay display;
};

TEST_F(MemoryIndicatorTest, EachCombinationOfSlotsHasItsPicture) {
    // Slots M, F, P, G as bits 1, 2, 4, 8 of the row number.
    for (int mask = 0; mask < 16; ++mask) {
        Memory m;
        if (mask & 1) m.RememberedMemoPassword = "memo";
        if (mask & 2) m.RememberedFilePassword = "file";
        if (mask & 4) m.RememberedFolderPassword = "folder";
        if (mask & 8) m.RememberedManagerPassword = "manager";
        // MemoryPictureOfSlots gives the expected picture for each of the 16 masks.
        EXPECT_EQ(MemoryPictureIndex(MemoryIndicatorKey(m)), testing::MemoryPictureOfSlots[mask])
            << "slots " << mask;
    }
    Memory memoAndFolder;
    memoAndFolder.RememberedMemoPassword = "m";
    memoAndFolder.RememberedFolderPassword = "p";
    // The key lists the digits of the filled slots in slot order: memo and folder give "13",
    // picture 6, while "31" is no key and gives -1.
    EXPECT_EQ(MemoryIndicatorKey(memoAndFolder), "13");
    EXPECT_EQ(MemoryPictureIndex("13"), 6);
    EXPECT_EQ(MemoryPictureIndex("31"), -1);
    // MemoryPictureKey inverts MemoryPictureIndex for 0 to 15 and gives "" past the end.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(MemoryPictureIndex(MemoryPictureKey(k)), k);
    EXPECT_EQ(MemoryPictureKey(16), "");
}

TEST_F(MemoryIndicatorTest, TheCountdownClearsAtTheLimitWithoutAWord) {
    // With limit 1 the first tick clears; with 3 the two earlier ticks must leave everything
    // remembered.
    for (const int limit : {1, 3}) {
        // State and log are reset per limit so the second pass starts unstarted.
        st = State();
        display.calls.clear();
        st.Settings.MemoryClearMinutes = limit;
        RememberAll();
        st.Memo.MemoOpen = true;
        st.Keys.MemoPassword = "memo key";
        UpdateMemoryIndicator(st, ui, display);
        for (int minute = 1; minute < limit; ++minute) MemoryTimerTick(st, display);
        EXPECT_FALSE(AllForgotten()) << limit;
        MemoryTimerTick(st, display);
        EXPECT_TRUE(AllForgotten()) << limit;
        EXPECT_EQ(st.Memory.MemoryElapsed, 0);
        EXPECT_FALSE(st.Memory.MemoryTimerRunning);
        EXPECT_FALSE(st.Memory.MemoryInUse);
        EXPECT_FALSE(st.Memo.MemoOpen);
        EXPECT_EQ(st.Keys.MemoPassword, "");
        // One icon and one start from the update; the clearing tick then stops, forgets and
        // redraws with an empty key.
        EXPECT_EQ(display.calls,
                  (std::vector<std::string>{"icon 1234", "start", "stop", "forgotten", "icon "}))
            << limit;
    }
    // The timer clears silently: no message was shown on either pass.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MemoryIndicatorTest, ALimitLoweredBelowTheMinutesCountedClearsAtTheNextTick) {
    RememberAll();
    UpdateMemoryIndicator(st, ui, display);
    for (int minute = 0; minute < 20; ++minute) MemoryTimerTick(st, display);
    // 20 counted minutes against a new limit of 5: the next tick must clear, not only a tick that
    // lands exactly on the limit.
    st.Settings.MemoryClearMinutes = 5;
    MemoryTimerTick(st, display);
    EXPECT_TRUE(AllForgotten());
}

TEST_F(MemoryIndicatorTest, ClearForgetsAndSaysSoOnlyWhenSomethingIsRemembered) {
    // With nothing remembered Clear returns false and neither speaks nor touches the display.
    EXPECT_FALSE(ClearMemory(st, ui, display));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(display.calls.empty());

    st.Memory.RememberedManagerPassword = "g";
    st.Keys.MemoPassword = "memo key";
    UpdateMemoryIndicator(st, ui, display);
    // One tick makes the elapsed count nonzero, so the reset to 0 below is observed.
    MemoryTimerTick(st, display);
    EXPECT_TRUE(ClearMemory(st, ui, display));
    EXPECT_EQ(st.Keys.MemoPassword, "");
    EXPECT_TRUE(AllForgotten());
    EXPECT_EQ(st.Memory.MemoryElapsed, 0);
    EXPECT_FALSE(st.Memory.MemoryInUse);
    EXPECT_FALSE(st.Memory.MemoryTimerRunning);
    // The manager slot alone gives key "4".
    EXPECT_EQ(display.calls, (std::vector<std::string>{"icon 4", "start", "stop", "forgotten", "icon "}));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"\n\nDorvane MEMORY HAS BEEN CLEARED !"}));
    EXPECT_EQ(ui.messageButtons, (std::vector<MessageButtonSet>{MessageButtonSet::Ok}));
}

TEST_F(MemoryIndicatorTest, EveryClearingLocksThePasswordManager) {
    const auto roads = ClearingRoads();
    for (const auto& [road, clear] : roads) {
        st = State();
        RememberAll();
        // Each road must undo an unlocked manager: the flag, its key and the folder entry at index
        // 2.
        st.Process.ManagerUnlocked = true;
        st.Keys.ManagerPassword = "global";
        st.Manager.ManagerFileBases[2] = "(abcdefgh)";
        st.Manager.ManagerPasswords[2] = "folder pw";
        st.Manager.ManagerFolderNames[2] = "Name";
        clear();
        EXPECT_FALSE(st.Process.ManagerUnlocked) << road;
        EXPECT_EQ(st.Keys.ManagerPassword, "") << road;
        EXPECT_EQ(st.Manager.ManagerFileBases[2], "") << road;
        EXPECT_EQ(st.Manager.ManagerPasswords[2], "") << road;
        EXPECT_EQ(st.Manager.ManagerFolderNames[2], "") << road;
    }
}

TEST_F(MemoryIndicatorTest, EveryClearingForgetsEverySecretButTheRecordsAnOpenMemoWindowShows) {
    const auto roads = ClearingRoads();
    // The records of the memo survive a clearing only while the memo window shows them.
    for (const bool windowShown : {false, true}) {
        for (const auto& [road, clear] : roads) {
            st = State();
            RememberAll();
            PasswordKeySet& k = st.Keys;
            k.EnteredPassword = k.TypedPassword = "typed";
            k.NormalKey = k.StrongKey = "key";
            k.NormalVerifier = k.StrongVerifier = "verifier";
            k.NormalKeyLen = k.StrongKeyLen = 3;
            k.KeysFolderBase = k.FolderFileBase = "(abcdefgh)";
            st.Process.OpenFolderFileBase = "(abcdefgh)";
            st.Dialog.MemoryTransferText = "handed over";
            st.Dialog.EnterText = "entered";
            st.Memo.MemoPasswords[0] = "record password";
            st.Memo.MemoAccounts[63] = "account";
            st.Memo.MemoDescriptions[9] = "description";
            st.Memo.MemoWindowShown = windowShown;
            clear();
            const std::string what = std::string(road) + (windowShown ? " with the memo window" : "");
            for (const SecretBytes* secret :
                 {&k.EnteredPassword, &k.TypedPassword, &k.NormalKey, &k.StrongKey, &k.NormalVerifier,
                  &k.StrongVerifier, &st.Dialog.MemoryTransferText, &st.Dialog.EnterText})
                EXPECT_EQ(*secret, "") << what;
            // Only StrongKeyLen is checked to return to 0.
            EXPECT_EQ(k.StrongKeyLen, 0) << what;
            // The keys close no folder now: the open folder asks for its password at its close.
            EXPECT_EQ(k.KeysFolderBase, "") << what;
            EXPECT_EQ(st.Process.OpenFolderFileBase, "(abcdefgh)") << what;
            EXPECT_TRUE(AllForgotten()) << what;
            EXPECT_EQ(st.Memo.MemoPasswords[0], windowShown ? "record password" : "") << what;
            EXPECT_EQ(st.Memo.MemoAccounts[63], windowShown ? "account" : "") << what;
            EXPECT_EQ(st.Memo.MemoDescriptions[9], windowShown ? "description" : "") << what;
        }
    }
}

TEST_F(MemoryIndicatorTest, TheTimerWaitsForWorkUnderWayToEnd) {
    st.Settings.MemoryClearMinutes = 2;
    RememberAll();
    st.Keys.StrongKey = "key in use";
    UpdateMemoryIndicator(st, ui, display);
    // The tick before the work makes one minute of the limit of 2.
    MemoryTimerTick(st, display);
    {
        // While this LongWork lives, the two ticks pass the limit, yet the key in use and the
        // memory stay.
        const LongWork work(st);
        MemoryTimerTick(st, display);
        MemoryTimerTick(st, display);
        EXPECT_EQ(st.Keys.StrongKey, "key in use");
        EXPECT_FALSE(AllForgotten());
    }
    // The first tick after the work's scope ends clears at once.
    MemoryTimerTick(st, display);
    EXPECT_EQ(st.Keys.StrongKey, "");
    EXPECT_TRUE(AllForgotten());
}

}  // namespace
}  // namespace dorvane
