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
    void LockHost(int listMode) override { hostCalls.push_back("lock " + std::to_string(listMode)); }
    void UnlockHost(int listMode) override { hostCalls.push_back("unlock " + std::to_string(listMode)); }
    void UnloadHost(int listMode) override { hostCalls.push_back("unload " + std::to_string(listMode)); }
    void HideHost(int) override {}
    void ShowHost(int) override {}
    void SetHostTopmost(int, bool) override {}
    void ShowScanning(long) override {}
};

}  // namespace dorvane::testing
