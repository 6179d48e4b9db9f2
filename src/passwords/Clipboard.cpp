/*
 * Turns pasted clipboard text into the memo's form: trimmed, then cut to MemoFieldLimit.
 */
#include "passwords/Clipboard.h"

#include "core/Text.h"

#include "passwords/MemoFile.h"

namespace dorvane {

SecretBytes ClipboardPasteText(std::string_view text) {
    return SecretBytes(TrimView(text).substr(0, MemoFieldLimit));
}

}  // namespace dorvane
