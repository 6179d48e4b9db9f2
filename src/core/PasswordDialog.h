#pragma once
// The one road to the password dialog, for every feature: the caller says whose password it asks
// for and how, the road fills the exchange cells and shows the dialog of the window that asks.

#include <string>

#include "core/state/PasswordKind.h"

namespace dorvane {

struct State;

// The password dialog of whichever window asks for a password.
class PasswordDialogHost {
  public:
    virtual ~PasswordDialogHost() = default;
    // The dialog in the settings the caller put into the exchange cells; true when a password was
    // accepted (the key set then holds its keys).
    virtual bool ShowPasswordDialog() = 0;
};

// Whether the password dialog offers the remembered password; a password typed to confirm another
// or to be stored goes without it (PasswordIsNew).
enum class RememberedPassword { Offered, NotOffered };

// What a caller asks the password dialog for: whose password, new or existing, and its texts.
struct PasswordRequest {
    PasswordKindCode kind;
    PasswordAsk ask;
    std::string caption;
    std::string prompt;
    RememberedPassword remembered = RememberedPassword::Offered;
};

// Puts the request into the exchange cells and shows host's password dialog. The memo button is
// offered unless the password is the memo's own. True when a password was accepted and gave a key
// set; a cancelled dialog leaves StrongKey empty.
bool AskPassword(State& st, PasswordDialogHost& host, const PasswordRequest& request);

}  // namespace dorvane
