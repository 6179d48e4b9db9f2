#pragma once
// What the Password Memo engine tests share: a private home with the memo paths, the start-up
// tables and headers, and a scripted host that answers the password dialog and records what the
// operations asked of the windows.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/DialogExchange.h"
#include "core/state/Headers.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "crypto/CryptoState.h"
#include "crypto/FileHeader.h"
#include "passwords/KeyMaterial.h"
#include "passwords/MemoOperations.h"
#include "passwords/PasswordRules.h"
#include "platform/Windows1252.h"

namespace dorvane::testing {

// The working key the password dialog leaves for a memo password typed alone.
inline SecretBytes MemoKey(const std::string& password) {
    return MemoKeyPrefix(password);
}

inline std::u32string ToU32(const std::string& bytes) {
    std::u32string text;
    for (unsigned char c : bytes) text.push_back(Windows1252ToUnicode(c));
    return text;
}

class ScriptedMemoHost : public MemoHost, public MemoryDisplay {
  public:
    ScriptedMemoHost(State& st, Ui& ui) : st_(st), ui_(ui) {}

    // Typed into the password dialog in turn; "" is Cancel. An unscripted dialog is cancelled.
    std::deque<std::string> passwords;
    // What the picker does while it is up (it may set MemoryTransferText).
    std::function<void()> inPicker;
    // What happened, in order: "dialog Caption|Prompt|action", "hide main", "show main", "window",
    // "picker", "lock", "unlock", "tray off", "tray on", "icon", "timer on", "timer off".
    std::vector<std::string> events;
    std::string windowKey;

    bool ShowPasswordDialog() override {
        const DialogExchange& d = DialogOf(st_);
        events.push_back("dialog " + d.DialogCaption + "|" + d.PasswordPrompt + "|" +
                         (d.PasswordAsked == PasswordAsk::New ? "1" : "2"));
        std::string typed;
        if (!passwords.empty()) {
            typed = passwords.front();
            passwords.pop_front();
        }
        if (typed.empty()) {
            ClearKeyMaterial(KeysOf(st_));
            return false;
        }
        return PasswordOk(st_, ui_, ToU32(typed), ToU32(typed)).Verdict == PasswordOkVerdict::Accepted;
    }
    void HideMainWindow() override { events.push_back("hide main"); }
    void ShowMainWindow() override { events.push_back("show main"); }
    void DisableTrayMenus() override { events.push_back("tray off"); }
    void EnableTrayMenus() override { events.push_back("tray on"); }
    void ShowMemoWindow(const SecretBytes& key) override {
        events.push_back("window");
        windowKey = key;
    }
    void ShowMemoPicker() override {
        events.push_back("picker");
        if (inPicker) inPicker();
    }
    void LockPasswordDialog(bool locked) override { events.push_back(locked ? "lock" : "unlock"); }
    MemoryDisplay& Display() override { return *this; }
    // How deep the memo file work the windows show is now (0 once every piece ended).
    int fileWorkDepth = 0;
    void ShowFileWork(bool working) override { fileWorkDepth += working ? 1 : -1; }

    void SetIconMemory() override { events.push_back("icon"); }
    void StartMemoryTimer() override { events.push_back("timer on"); }
    void StopMemoryTimer() override { events.push_back("timer off"); }

    bool Saw(const std::string& event) const {
        for (const std::string& e : events)
            if (e == event) return true;
        return false;
    }

  private:
    State& st_;
    Ui& ui_;
};

class MemoTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        CipherOf(st) = FreshCipherCells();
        InitFileHeaders(HeadersOf(st));
        PathsOf(st).PasswordMemoFile = InWinDir("Dorvane.mem");
        PathsOf(st).PasswordMemoBackup = InWinDir("Dorvane.mbk");
    }

    const std::string& MemoPath() const { return PathsOf(st).PasswordMemoFile; }
    const std::string& BackupPath() const { return PathsOf(st).PasswordMemoBackup; }

    ScriptedMemoHost host{st, ui};
};

}  // namespace dorvane::testing
