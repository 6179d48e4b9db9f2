/*
 * Test doubles for the windows the encryption driver drives. ScriptedWindows implements
 * EncryptionWindows: each method appends a short label to calls in call order, and the dialog
 * methods take their answers from queues or functions the test fills, writing the choice into the
 * shared DialogExchange. An empty queue yields an empty answer or leaves the state as it was.
 * LongWorkArchiveUi extends ScriptedArchiveUi to note the long-work depth each time a host is
 * locked. Both keep a reference to the State, which must outlive them.
 */
#pragma once
// The driver's windows answered from a script, with a record of every call, over the archive test
// fixture.

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ArchiveFixture.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "fileenc/EncryptionWindows.h"

namespace dorvane::testing {

class ScriptedWindows : public EncryptionWindows {
  public:
    explicit ScriptedWindows(State& st) : st_(st) {}

    // The password dialog's answer; true also puts a fixed StrongKey into the key set.
    bool password = true;
    std::deque<std::string> folders;                        // folder picks; "" cancels
    std::deque<ArchiveType> archiveKinds;                   // left unanswered: closed (None)
    std::deque<std::pair<std::string, std::string>> files;  // name and folder; none: cancelled
    std::function<void()> wipeList;                         // what the wipe list does
    std::function<void()> inputFileDialog;
    // One label per call, in order: the sequence tests compare against.
    std::vector<std::string> calls;
    // Filled in step with titles, one entry per PickFolder call.
    std::vector<std::string> preselects;
    std::vector<std::string> titles;
    std::vector<std::string> passwordDialogs;  // "kind|action|caption|prompt|memo pick" the dialog found
    int longWorkSeen = 0;

    // Title and preselect are recorded even when no folder is queued, so the dialog's arguments
    // can be checked on a cancel too.
    std::string PickFolder(const std::string& title, const std::string& preselect) override {
        titles.push_back(title);
        preselects.push_back(preselect);
        calls.push_back("pick");
        if (folders.empty()) return {};
        std::string folder = folders.front();
        folders.pop_front();
        return folder;
    }
    bool ShowPasswordDialog() override {
        calls.push_back("password");
        const DialogExchange& d = DialogOf(st_);
        // A snapshot of the exchange as the dialog opens: kind number, "1" for PasswordAsk::New
        // and "2" otherwise, caption, prompt, then "-1" or "0" for the memo pick.
        passwordDialogs.push_back(std::to_string(d.PasswordKind) + "|" +
                                  (d.PasswordAsked == PasswordAsk::New ? "1" : "2") + "|" + d.DialogCaption +
                                  "|" + d.PasswordPrompt + "|" + (d.MemoPickAllowed ? "-1" : "0"));
        // The key is set only on acceptance, so a refused dialog leaves StrongKey as it was.
        if (password) KeysOf(st_).StrongKey = "a strong key";
        return password;
    }
    void ShowEncryptionForm() override { calls.push_back("show encryption"); }
    void HideEncryptionForm() override { calls.push_back("hide encryption"); }
    // Logs "show encryption" through ShowEncryptionForm, then "place encryption" only when placed,
    // then "panel off"; EndEncryptionFormWork adds "panel on".
    void StartEncryptionFormWork(bool placed) override {
        ShowEncryptionForm();
        if (placed) calls.push_back("place encryption");
        calls.push_back("panel off");
    }
    void EndEncryptionFormWork() override { calls.push_back("panel on"); }
    // A fixed point, so anything placed around it lands in the same spot on every run.
    WaitCentre EncryptionFormCentre() override { return {400, 300}; }
    void ShowMainWindow() override { calls.push_back("show main"); }
    // The work folder in the label shows which folder the list was filled from.
    void ShowAndFillList() override { calls.push_back("fill list " + DialogOf(st_).WorkFolder); }
    void ShowList() override { calls.push_back("show list"); }
    void HideList() override { calls.push_back("hide list"); }
    void UnloadList() override { calls.push_back("unload list"); }
    void FillList() override { calls.push_back("refill list"); }
    void ShowArchiveKindDialog() override {
        // The label holds the kind before the script answers; with an empty queue ArchiveKind
        // keeps its value.
        calls.push_back("kind " + std::to_string(static_cast<int>(DialogOf(st_).ArchiveKind)));
        if (!archiveKinds.empty()) {
            DialogOf(st_).ArchiveKind = archiveKinds.front();
            archiveKinds.pop_front();
        }
    }
    void ForgetRefusedPassword() override { calls.push_back("forget password"); }
    void ShowInputFileDialog() override {
        calls.push_back("input file dialog");
        if (inputFileDialog) inputFileDialog();
    }
    std::string OpenFile(const std::string& title, const std::string&, const std::string&,
                         int action) override {
        // Only the action number and title are logged; the two middle arguments are ignored.
        calls.push_back("open " + std::to_string(action) + " " + title);
        if (files.empty()) {
            // With nothing queued the dialog folder is cleared and the empty name is returned.
            DialogOf(st_).DialogFolder.clear();
            return {};
        }
        auto [name, folder] = files.front();
        files.pop_front();
        // The scripted folder goes into DialogFolder and the name is the return value.
        DialogOf(st_).DialogFolder = folder;
        return name;
    }
    void ShowWipeList() override {
        calls.push_back("wipe list");
        if (wipeList) wipeList();
    }
    void HideMainWindow() override { calls.push_back("hide main"); }
    void SetTrayMenusEnabled(bool enabled) override { calls.push_back(enabled ? "tray on" : "tray off"); }
    void ShowDropChoice() override {
        calls.push_back("choose");
        // Same pattern as the kind dialog: an empty queue leaves DropActionChoice unchanged.
        if (!dropChoices.empty()) {
            DialogOf(st_).DropActionChoice = dropChoices.front();
            dropChoices.pop_front();
        }
    }
    void ShowDropList() override {
        calls.push_back("drop list");
        if (dropList) dropList();
    }
    void ShowDropListAgain() override { calls.push_back("show drop list"); }
    void HideDropList() override { calls.push_back("hide drop list"); }
    void UnloadDropList() override { calls.push_back("unload drop list"); }
    void FillDropList() override { calls.push_back("refill drop list"); }

    std::deque<DropAction> dropChoices;  // left unanswered: Closed
    std::function<void()> dropList;      // what the dropped-file list does while it is up

  private:
    State& st_;
};

// Records whether long work was marked while the writer or decoder held its host.
class LongWorkArchiveUi : public ScriptedArchiveUi {
  public:
    explicit LongWorkArchiveUi(State& st) : st_(st) {}
    std::vector<int> longWorkAtLock;
    void LockHost(ArchiveHost host) override {
        // Recorded before forwarding, so each entry is the depth at the moment the host is locked.
        longWorkAtLock.push_back(ProcessOf(st_).LongWorkDepth);
        ScriptedArchiveUi::LockHost(host);
    }

  private:
    State& st_;
};

}  // namespace dorvane::testing
