/*
 * Builds the list captions from counts, pluralised with PluralS, and trims long folder paths to
 * their tail so the end of the path stays visible.
 */
#include "fileenc/ListCaptions.h"

#include "core/Text.h"
#include "core/VisibleName.h"
#include "platform/Runtime.h"

namespace dorvane {

std::string CountText(long count) {
    return NumberTextWithSign(static_cast<double>(count)) + " file" + PluralS(count);
}

std::string ListCaption(long listed, long selected) {
    if (selected == 0) return CountText(listed);
    return CountText(listed) + "    -    " + CountText(selected) + " selected";
}

std::string DecodeListCaption(long listed, const std::string& name, long contains) {
    const std::string count = std::to_string(contains);
    // Names over 36 characters give way to the words "selected file"; the count is shown either
    // way.
    if (name.size() > 36) return ListCaption(listed, 1) + "   ----> [ selected file contains " + count + " ]";
    return ListCaption(listed, 1) + "   ----> [ " + NameInText(name) + " contains " + count + " ]";
}

std::string WipeListCaption(long listed, long selected) {
    if (selected == 0) return CountText(listed) + std::string(30, ' ');
    return ListCaption(listed, selected) + std::string(5, ' ');
}

std::string FolderLine(const std::string& folder) {
    if (folder.size() <= 79) return " " + folder + " ";
    // Example: a 100-character folder keeps characters 20 to 99, giving " ..." plus 80 characters
    // plus " ".
    return " ..." + folder.substr(folder.size() - 80) + " ";
}

std::string ScanningText(long entry) {
    return "Scanning file n\xB0 " + std::to_string(entry);
}

}  // namespace dorvane
