#include "core/FolderNameRule.h"

#include <string_view>

namespace dorvane {

// Refusals are checked in this order: a control byte, named by its decimal code, then a forbidden
// character. A name made only of dots and blanks, such as ".." or " . ", comes last. An empty name
// is accepted.
std::string FolderNameRefusal(const std::string& name) {
    constexpr std::string_view forbidden = "\"*/:<>?\\|";
    for (char ch : name) {
        const auto code = static_cast<unsigned char>(ch);
        if (code < 32) {
            return "< " + std::to_string(code) + " > character is not allowed in folder name !";
        }
        if (forbidden.find(ch) != std::string_view::npos) {
            return std::string("< ") + ch + " > character is not allowed in folder name !";
        }
    }
    if (!name.empty() && name.find_first_not_of(". ") == std::string::npos) {
        return "< " + name + " > is not allowed as folder name !";
    }
    return {};
}

}  // namespace dorvane
