#pragma once
// The dialog exchange part of the shared state (see core/State.h).

#include <string>

#include "core/state/DialogKinds.h"
#include "core/state/PasswordKind.h"
#include "platform/SecretBytes.h"

namespace dorvane {

// The cells through which a caller and a modal dialog exchange inputs and answers.
struct DialogExchange {
    std::string MessageText;
    MessageButtonSet MessageButtons = MessageButtonSet::Ok;
    Answer MessageAnswer = Answer::None;
    Answer MessageDefault = Answer::Ok;  // the answer Enter gives
    EntryMode EnterMode = EntryMode::Masked;
    std::string EnterPrompt;
    std::string EnterInitialText;
    SecretBytes EnterText;
    std::string WaitText;
    WaitWindowStyle WaitStyle = WaitWindowStyle::Strip;
    int WaitCentreX = 0;
    int WaitCentreY = 0;
    long WaitScaleNum = 1;
    long WaitScaleDen = 1;
    std::string DialogCaption;
    std::string PasswordPrompt;
    PasswordKindCode PasswordKind = PasswordKindNone;  // whose password the dialog asks for
    PasswordAsk PasswordAsked = PasswordAsk::Existing;
    // The password is typed to confirm another or to be stored: no remembered one is offered.
    bool PasswordIsNew = false;
    // The memo button is offered: for every password but the memo's own.
    bool MemoPickAllowed = false;
    MemoMenu MemoMenuSource = MemoMenu::None;
    TransferMode MemoryTransferMode = TransferMode::None;
    SecretBytes MemoryTransferText;
    ArchiveType ArchiveKind = ArchiveType::None;
    WipeListAnswer WipeDialogAnswer = WipeListAnswer::None;
    std::string DialogFolder;
    DropOrigin DropSource = DropOrigin::None;
    DropAction DropActionChoice = DropAction::Closed;
    std::string BrowseFolder;
    std::string OutputFolder;
    std::string WorkFolder;
    bool AllowCdromDrive = false;
};

}  // namespace dorvane
