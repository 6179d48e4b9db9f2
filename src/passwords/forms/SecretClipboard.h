#pragma once
// The desktop's clipboard for the memo and memory windows. What the program puts there is marked as
// a secret, so clipboard managers keep no history of it, and it is remembered (as a digest, not as
// text) so that clearing the memory can take it off the clipboard again.

#include <QGuiApplication>

#include "passwords/Clipboard.h"

namespace dorvane {

class SecretClipboard : public ClipboardAccess {
  public:
    bool HasText() const override;
    std::optional<SecretBytes> Text() const override;
    void SetSecretText(std::string_view text) override;
};

// Empties the clipboard when it still holds the text the program put there last; anything the
// user copied since stays.
void ClearProgramClipboardText();

// Takes the program's text off the clipboard when the application is about to quit and when the
// desktop session ends, while the application still owns the clipboard: Qt hands whatever it
// still owns at its end to a clipboard manager (SAVE_TARGETS), and a password must not go there.
void ClearProgramClipboardTextAtQuit(QGuiApplication& app);

}  // namespace dorvane
