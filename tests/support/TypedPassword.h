#pragma once
// A password typed into the password dialog, as the windows hand it on: through the password rules.

#include <string_view>

#include "core/Ui.h"

namespace dorvane {
struct State;
}

namespace dorvane::testing {

// typed is Windows-1252 text; true when the rules accept it (it is then the entered password).
bool AcceptTypedPassword(State& st, Ui& ui, std::string_view typed);

}  // namespace dorvane::testing
