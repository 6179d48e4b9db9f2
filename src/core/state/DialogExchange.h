#pragma once
// The dialog exchange part of the shared state (see core/State.h).

#include <string>

#include "core/state/PasswordKind.h"
#include "platform/SecretBytes.h"

namespace dorvane {

// The cells through which a caller and a modal dialog exchange inputs and answers.
struct DialogExchange {
    std::string MessageText;
    int MessageButtons = 1;  // 1 OK, 2 Yes and No
    int MessageAnswer = 0;   // 1 Yes or OK, 2 No, 0 closed otherwise
    int MessageDefault = 1;  // the answer Enter gives: 1 OK or Yes, 2 No
    int EnterMode = 0;       // 0 masked, 1 plain, 2 folder name
    std::string EnterPrompt;
    std::string EnterInitialText;
    SecretBytes EnterText;
    std::string WaitText;
    int WaitStyle = 1;  // 1 strip with percentage, 2 dialog with caption
    int WaitCentreX = 0;
    int WaitCentreY = 0;
    long WaitScaleNum = 1;
    long WaitScaleDen = 1;
    std::string DialogCaption;
    std::string PasswordPrompt;
    int PasswordKind = 0;  // whose password the dialog asks for (PasswordKindCode)
    PasswordAsk PasswordAsked = PasswordAsk::Existing;
    int PasswordIsNew = 0;
    int MemoPickAllowed = 0;
    int MemoMenuSource = 0;
    int MemoryTransferMode = 0;
    SecretBytes MemoryTransferText;
    int ArchiveKind = 0;
    int WipeDialogAnswer = 0;
    std::string DialogFolder;
    int DropSource = 0;
    int DropActionChoice = 0;  // 0 closed, 1 Back, 2 Encode, 3 Decode, 4 Erase
    std::string BrowseFolder;
    std::string OutputFolder;
    std::string WorkFolder;
    bool AllowCdromDrive = false;
    int TitleWindowCount = 0;
};

}  // namespace dorvane
