#include "passwords/Clipboard.h"

#include "passwords/MemoFile.h"

namespace dorvane {

SecretBytes ClipboardPasteText(std::string_view text) {
    // Trimmed on the view, so that no plain copy of the text is made on the way.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return SecretBytes(text.substr(first, last - first + 1).substr(0, MemoFieldLimit));
}

}  // namespace dorvane
