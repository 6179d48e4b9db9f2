#include "app/SecretsAtExit.h"

#include <cstdlib>

#include "core/State.h"
#include "passwords/MemoryRules.h"
#include "passwords/forms/SecretClipboard.h"

namespace dorvane {

namespace {

State* programState = nullptr;

void ForgetEverySecret() {
    ClearProgramClipboardText();
    if (programState) {
        ForgetSecrets(*programState);
        ClearMemoRecords(programState->Memo);
    }
}

}  // namespace

void ForgetSecretsAtExit(State& state) {
    programState = &state;
    std::atexit(&ForgetEverySecret);
}

void ForgetSecretsNow() {
    ForgetEverySecret();
    programState = nullptr;
}

}  // namespace dorvane
