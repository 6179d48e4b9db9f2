/*
 * Drives a drop from check to action: HandleDroppedFile checks the list, hides the origin window
 * and asks the drop choice, then either asks a password and opens the drop list, or confirms and
 * wipes. Paths that end here call ExitIfStartedWithFiles before ShowDropOrigin.
 * EncryptionFormActive is set together with disabling the tray menus.
 */
#include "fileenc/DroppedFileHandler.h"

#include <string>
#include <vector>

#include "core/FatalError.h"
#include "core/Messages.h"
#include "core/PasswordDialog.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Process.h"
#include "fileenc/DecodeSearch.h"
#include "fileenc/DroppedFiles.h"
#include "fileenc/WipeAndSettle.h"
#include "platform/Paths.h"

namespace dorvane {

namespace {

// Gives the request to the file encryption window and locks the tray menus before showing it.
void ShowEncryptionAsRequest(State& st, EncryptionWindows& windows) {
    ProcessOf(st).EncryptionFormActive = true;
    windows.SetTrayMenusEnabled(false);
    windows.ShowEncryptionForm();
}

bool AskDropPassword(State& st, Ui& ui, EncryptionWindows& windows, bool encoding) {
    ListsOf(st).SingleSelection = !encoding;
    ListsOf(st).EncryptionMode = encoding ? FileEncryptionMode::Encode : FileEncryptionMode::Decode;
    const std::string caption = std::string(encoding ? "Encode" : "Decode") + " selected file" +
                                PluralS(ListsOf(st).SelectedFileCount);
    const PasswordAsk ask = encoding ? PasswordAsk::New : PasswordAsk::Existing;
    // Encoding asks for a new password, decoding for an existing one; success starts the decode
    // search afresh for this request.
    if (AskPassword(st, windows,
                    {PasswordKindFile, ask, caption, encoding ? "Enter a password" : "Password"})) {
        StartDecodeSearch(st);
        return true;
    }
    // A cancelled ask sets ReturnToMain and lets pending events run; the caller then ends as it
    // does for no choice.
    ProcessOf(st).ReturnToMain = true;
    ui.LetEventsRun();
    return false;
}

void Erase(State& st, Ui& ui, EncryptionWindows& windows, DropOrigin source) {
    const std::string plural = UCase(PluralS(ListsOf(st).SelectedFileCount));
    if (ShowMessage(st, ui, "\n\nARE YOU SURE TO ERASE SELECTED FILE" + plural + " ?",
                    MessageKind::YesDestroys) != Answer::Yes)
        return;
    // SelectedFiles holds bare names from index 1 on, so each is joined back to WorkFolder;
    // nothing is built unless the answer was Yes.
    std::vector<std::string> paths;
    for (int i = 1; i <= ListsOf(st).SelectedFileCount; ++i)
        paths.push_back(
            JoinFolder(DialogOf(st).WorkFolder, ListsOf(st).SelectedFiles[static_cast<std::size_t>(i)]));
    WipeDroppedSelection(st, ui, windows, paths, source);
}

}  // namespace

void WipeDroppedSelection(State& st, Ui& ui, EncryptionWindows& windows,
                          const std::vector<std::string>& paths, DropOrigin source) {
    // Kept so that a main-window drop, when the encryption window was not already active, gives
    // the request and tray lock back after the wipe.
    const bool wasActive = ProcessOf(st).EncryptionFormActive;
    ProcessOf(st).EncryptionFormActive = true;
    windows.SetTrayMenusEnabled(false);
    {
        // The form lives only for the wipe, which is centred on it; the window is hidden once the
        // form is gone.
        const EncryptionFormAtWork form(windows, true);
        WipeAndSettle(st, ui, paths, "Wiping. Wait.....", form.Centre());
    }
    windows.HideEncryptionForm();
    // Dropped on the main window: the file encryption window only stood by for the wipe.
    if (source == DropOrigin::MainWindow && !wasActive) {
        ProcessOf(st).EncryptionFormActive = false;
        windows.SetTrayMenusEnabled(true);
    }
}

void ShowDropOrigin(State& st, EncryptionWindows& windows, DropOrigin source) {
    if (ProcessOf(st).StartedWithFileArgs) return;
    if (source == DropOrigin::MainWindow)
        windows.ShowMainWindow();
    else
        ShowEncryptionAsRequest(st, windows);
}

void HandleDroppedFile(State& st, Ui& ui, EncryptionWindows& windows, DropOrigin source) {
    std::string refusedName;
    // A refusal puts the offending path into refusedName, which is read only for the link message.
    const DropCheck check = CheckDroppedFiles(st, &refusedName);
    switch (check) {
        case DropCheck::AccessError:
        case DropCheck::Link:
            ui.Beep();
            ShowMessage(
                st, ui,
                check == DropCheck::Link
                    ? DroppedLinkText(refusedName)
                    : std::string("\nPATH/FILE ACCESS ERROR !\n\nTIP:  YOU CANNOT DRAGnDROP FOLDERS !"));
            ExitIfStartedWithFiles(st, ui);
            ShowDropOrigin(st, windows, source);
            return;
        // A name outside the folder only beeps, with no box.
        case DropCheck::OutsideFolder:
            ui.Beep();
            ExitIfStartedWithFiles(st, ui);
            ShowDropOrigin(st, windows, source);
            return;
        case DropCheck::Accepted:
            break;
    }

    if (source == DropOrigin::MainWindow)
        windows.HideMainWindow();
    else
        windows.HideEncryptionForm();
    ui.LetEventsRun();
    // Reset to Closed before the dialog, so that closing it without a choice reaches the default
    // case.
    DialogOf(st).DropActionChoice = DropAction::Closed;
    windows.ShowDropChoice();
    ui.LetEventsRun();

    switch (DialogOf(st).DropActionChoice) {
        case DropAction::Encode:
        case DropAction::Decode: {
            const bool encoding = DialogOf(st).DropActionChoice == DropAction::Encode;
            if (!AskDropPassword(st, ui, windows, encoding)) break;
            DialogOf(st).DropSource = source;
            windows.ShowDropList();
            if (!encoding) {
                // Decoding ends inside the drop list; a request whose listings found no archive of
                // this password forgets that password as it would a refused one.
                if (EndDecodeSearch(st)) windows.ForgetRefusedPassword();
                // The list's Cancel or the end of the decoding showed the origin.
                ExitIfStartedWithFiles(st, ui);
                return;
            }
            break;
        }
        case DropAction::Erase:
            Erase(st, ui, windows, source);
            break;
        default:
            break;
    }
    // Encoding, erasing, a cancelled password ask and no choice all end here.
    ExitIfStartedWithFiles(st, ui);
    ShowDropOrigin(st, windows, source);
}

}  // namespace dorvane
