#pragma once
// An ArchiveUi for tests: the overwrite question answered from a script (Cancel when none is left),
// every question and the host's lock, unlock and unload recorded; the host is never hidden and has
// no list to scan into.

#include <deque>
#include <string>
#include <vector>

#include "fileenc/ArchiveUi.h"

namespace dorvane::testing {

class ScriptedArchiveUi : public ArchiveUi {
  public:
    std::deque<OverwriteAnswer> answers;
    std::vector<std::string> questions;  // "title|text"
    std::vector<std::string> hostCalls;

    OverwriteAnswer AskYesNoCancel(const std::string& title, const std::string& text) override {
        questions.push_back(title + "|" + text);
        if (answers.empty()) return OverwriteAnswer::Cancel;
        const OverwriteAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void LockHost(ArchiveHost host) override { hostCalls.push_back("lock " + Named(host)); }
    void UnlockHost(ArchiveHost host) override { hostCalls.push_back("unlock " + Named(host)); }
    void UnloadHost(ArchiveHost host) override { hostCalls.push_back("unload " + Named(host)); }
    void HideHost(ArchiveHost) override {}
    void ShowHost(ArchiveHost) override {}
    void SetHostTopmost(ArchiveHost, bool) override {}
    void ShowScanning(long) override {}

  private:
    static std::string Named(ArchiveHost host) {
        return host == ArchiveHost::FileSelectionList ? "list" : "drop list";
    }
};

}  // namespace dorvane::testing
