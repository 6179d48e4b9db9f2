#pragma once
// The clipboard as the memo and memory windows use it. The windows implement it on the desktop's
// clipboard; tests implement it with a plain text.

#include <optional>
#include <string>
#include <string_view>

#include "platform/SecretBytes.h"

namespace dorvane {

class ClipboardAccess {
  public:
    virtual ~ClipboardAccess() = default;
    virtual bool HasText() const = 0;
    // The clipboard's text as bytes; nothing when it holds no text, or a character that has no byte.
    virtual std::optional<SecretBytes> Text() const = 0;
    // Replaces the clipboard's content with text, marked as a secret so that clipboard managers keep
    // no history of it.
    virtual void SetSecretText(std::string_view text) = 0;
};

// A clipboard text as the memo takes it: blanks removed at both ends, cut to 256 characters.
SecretBytes ClipboardPasteText(std::string_view text);

}  // namespace dorvane
