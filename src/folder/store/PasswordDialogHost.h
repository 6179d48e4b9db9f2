#pragma once
// The password dialog of whichever window asks for a password: the Private Folder window or the
// password manager's window.

namespace dorvane {

class PasswordDialogHost {
  public:
    virtual ~PasswordDialogHost() = default;
    // The dialog in the settings the caller put into the exchange cells; true when a password was
    // accepted (the key set then holds its keys).
    virtual bool ShowPasswordDialog() = 0;
};

}  // namespace dorvane
