#include "passwords/Clipboard.h"

#include "core/Text.h"
#include "passwords/MemoFile.h"

namespace dorvane {

std::string ClipboardPasteText(const std::string& text) {
    return Trim(text).substr(0, MemoFieldLimit);
}

}  // namespace dorvane
