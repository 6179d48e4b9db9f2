/*
 * Widens each Windows-1252 byte to a code point and passes that text as both entries to
 * PasswordOk. The widened copy is zeroed before returning.
 */
#include "support/TypedPassword.h"

#include <algorithm>
#include <string>

#include "passwords/PasswordRules.h"
#include "platform/Windows1252.h"

namespace dorvane::testing {

bool AcceptTypedPassword(State& st, Ui& ui, std::string_view typed) {
    std::u32string text;
    for (const char c : typed) text.push_back(Windows1252ToUnicode(static_cast<unsigned char>(c)));
    const bool accepted = PasswordOk(st, ui, text, text).Verdict == PasswordOkVerdict::Accepted;
    std::fill(text.begin(), text.end(), U'\0');
    return accepted;
}

}  // namespace dorvane::testing
