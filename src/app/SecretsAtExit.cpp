/*
 * Wipes the secrets and the program's clipboard text through an atexit handler, or earlier on
 * demand; both paths use one file-scope State pointer.
 */
#include "app/SecretsAtExit.h"

#include <cstdlib>

#include "core/StateParts.h"
#include "core/state/MemoRecords.h"
#include "passwords/MemoryRules.h"
#include "passwords/forms/SecretClipboard.h"

namespace dorvane {

namespace {

State* programState = nullptr;

void ForgetEverySecret() {
    ClearProgramClipboardText();
    if (programState) {
        ForgetSecrets(*programState);
        ClearMemoRecords(MemoOf(*programState));
    }
}

}  // namespace

void ForgetSecretsAtExit(State& state) {
    programState = &state;
    std::atexit(&ForgetEverySecret);
}

void ForgetSecretsNow() {
    ForgetEverySecret();
    // With the pointer cleared, the later atexit run only clears the clipboard text.
    programState = nullptr;
}

}  // namespace dorvane
