#pragma once
// The key set part of the shared state (see core/State.h).

#include <string>

#include "platform/SecretBytes.h"

namespace dorvane {

// Key material derived from an accepted password.
struct PasswordKeySet {
    SecretBytes EnteredPassword;
    SecretBytes TypedPassword;
    SecretBytes StrongKey;
    int StrongKeyLen = 0;
    SecretBytes NormalKey;
    int NormalKeyLen = 0;
    SecretBytes StrongVerifier;
    int StrongVerifierLen = 0;
    SecretBytes NormalVerifier;
    int NormalVerifierLen = 0;
    std::string FolderFileBase;
    // The folder base the keys above were derived for; empty when they belong to no folder (a
    // cancelled dialog, or a password of another kind). A close of the folder open on disk uses
    // the keys only when this names that folder.
    std::string KeysFolderBase;
    SecretBytes MemoPassword;
    SecretBytes ManagerPassword;
};

}  // namespace dorvane
