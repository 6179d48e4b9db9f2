#include "fileenc/EncryptionDriver.h"

#include <algorithm>
#include <vector>

#include "core/Files.h"
#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/PasswordDialog.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/VisibleName.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "fileenc/ArchiveDecoder.h"
#include "fileenc/ArchiveWriter.h"
#include "fileenc/DecodeSearch.h"
#include "fileenc/DroppedFileHandler.h"
#include "fileenc/WipeAndSettle.h"
#include "platform/Paths.h"
#include "platform/WorkFiles.h"

namespace dorvane {

namespace {

constexpr const char* FolderTitle = "Please select a folder.";

// Decodes the archive the selection names into OutputFolder; after a failure or a Cancel the
// selection is cleared, so nothing is offered for deletion. A refused password is forgotten there
// and then, and the refusal is a failure like any other.
DecodeOutcome DecodeSelectedArchive(State& st, Ui& ui, ArchiveUi& aui, EncryptionWindows& windows,
                                    ArchiveHost host) {
    ListsOf(st).DecodedFileName = ListsOf(st).SelectedFiles[1];
    DecodeOutcome outcome;
    {
        const LongWork work(st);
        DecodeRequest request{DialogOf(st).WorkFolder, DialogOf(st).OutputFolder, ListsOf(st).DecodedFileName,
                              host};
        outcome = DecodeArchive(st, ui, aui, request);
    }
    if (outcome != DecodeOutcome::Decoded) ListsOf(st).SelectedFileCount = 0;
    if (outcome == DecodeOutcome::PasswordRefused) {
        windows.ForgetRefusedPassword();
        return DecodeOutcome::Failed;
    }
    return outcome;
}

// The files the selection names, by their exact names: what the writer read is what gets wiped.
std::vector<std::string> SelectedPaths(const State& st) {
    std::vector<std::string> paths;
    const int count =
        std::min<int>(ListsOf(st).SelectedFileCount, static_cast<int>(ListsOf(st).SelectedFiles.size()) - 1);
    for (int i = 1; i <= count; ++i)
        paths.push_back(
            JoinFolder(DialogOf(st).WorkFolder, ListsOf(st).SelectedFiles[static_cast<std::size_t>(i)]));
    return paths;
}

void EndRequest(State& st, EncryptionWindows& windows) {
    ListsOf(st).SelectedFileCount = 0;
    ProcessOf(st).ReturnToMain = true;
    windows.ShowEncryptionForm();
}

void DeleteInputs(State& st, Ui& ui, EncryptionWindows& windows) {
    const std::vector<std::string> paths = SelectedPaths(st);
    windows.ShowEncryptionForm();
    windows.SetEncryptionPanelVisible(false);
    WipeAndSettle(st, ui, paths, "Wiping. Wait.....", windows.EncryptionFormCentre());
    windows.SetEncryptionPanelVisible(true);
}

// The save dialog asked about the name the user typed; a ".drx" the writer adds names another file,
// which is replaced only after its own question. Nothing is asked for one of the inputs: the writer
// refuses that.
bool MayReplaceArchive(State& st, Ui& ui, const std::string& typed) {
    const std::string final = WithArchiveExtension(typed);
    if (final == typed) return true;
    const std::string path = JoinFolder(DialogOf(st).DialogFolder, final);
    const auto existing = IdentityOf(path);
    if (!existing) return true;
    for (const std::string& input : SelectedPaths(st))
        if (IdentityOf(input) == existing) return true;
    return ShowMessage(st, ui, "\n\n" + NameInText(final) + " ALREADY EXISTS.\n\nDO YOU WANT TO REPLACE IT ?",
                       MessageKind::YesDestroys) == Answer::Yes;
}

void Encode(State& st, Ui& ui, ArchiveUi& aui, EncryptionWindows& windows) {
    DialogOf(st).ArchiveKind = ArchiveType::None;
    windows.ShowArchiveKindDialog();
    windows.ShowList();
    const ArchiveType kind = DialogOf(st).ArchiveKind;
    if (kind == ArchiveType::None) return;

    std::string name;
    if (kind == ArchiveType::Carrier) {
        name = windows.OpenFile("LAST STEP:  NOW SELECT THE FILE TO INOCULATE", "All files", "*.*", 1);
        if (name.empty() || DialogOf(st).DialogFolder.empty()) {
            windows.ShowList();
            return;
        }
        if (name.size() > 3 && UCase(name.substr(name.size() - 3)) == "ZIP") {
            aui.SetHostTopmost(ArchiveHost::FileSelectionList, false);
            ui.ShowInfoBox("", "Sorry: ZIP file inoculation is not allowed !", true);
            aui.SetHostTopmost(ArchiveHost::FileSelectionList, true);
            return;
        }
        if (FileSurelyAbsent(JoinFolder(DialogOf(st).DialogFolder, name))) {
            aui.SetHostTopmost(ArchiveHost::FileSelectionList, false);
            ui.ShowInfoBox("File Encryption", "Error: file not found!", true);
            ui.EndProcess(0);
        }
    } else {
        name = windows.OpenFile("LAST STEP:  SAVE ENCRYPTED FILE", "DRX files", "*.drx", 2);
        if (name.empty() || DialogOf(st).DialogFolder.empty() || !MayReplaceArchive(st, ui, name)) {
            windows.ShowList();
            return;
        }
    }

    ArchiveWriteResult result;
    {
        const LongWork work(st);
        const bool normal = SettingsOf(st).EncryptionStandard == 1;
        if (kind == ArchiveType::Carrier)
            result = normal ? WriteCarrierNormal(st, ui, aui, name, ArchiveHost::FileSelectionList)
                            : WriteCarrierStrong(st, ui, aui, name, ArchiveHost::FileSelectionList);
        else
            result = normal ? WriteRegularNormal(st, ui, aui, name, ArchiveHost::FileSelectionList)
                            : WriteRegularStrong(st, ui, aui, name, ArchiveHost::FileSelectionList);
    }
    ui.LetEventsRun();
    // A refusal or a failure has shown its box: the list comes back with its selection.
    if (result != ArchiveWriteResult::Written) {
        windows.ShowList();
        return;
    }

    if (ShowMessage(st, ui, EncryptionDoneQuestion(ListsOf(st).SelectedFileCount),
                    MessageKind::YesDestroys) == Answer::Yes)
        DeleteInputs(st, ui, windows);
    EndRequest(st, windows);
}

void Decode(State& st, Ui& ui, ArchiveUi& aui, EncryptionWindows& windows) {
    // WorkFolder is the listed folder, whatever the last browse left in BrowseFolder.
    DialogOf(st).BrowseFolder = DialogOf(st).WorkFolder;
    DialogOf(st).OutputFolder = BrowseForFolder(st, ui, windows, "Please select output folder.");
    windows.ShowList();
    if (DialogOf(st).OutputFolder.empty() || DialogOf(st).WorkFolder.empty() ||
        ListsOf(st).SelectedFileCount < 1 || ListsOf(st).SelectedFiles.size() < 2)
        return;

    const DecodeOutcome outcome = DecodeSelectedArchive(st, ui, aui, windows, ArchiveHost::FileSelectionList);
    if (outcome == DecodeOutcome::Failed) {
        windows.FillList();
        return;
    }
    if (outcome == DecodeOutcome::Cancelled) {
        // Part of the archive stayed undecoded: nothing is offered for deletion, the list stays.
        windows.ShowList();
        return;
    }
    windows.UnloadList();
    windows.ShowInputFileDialog();
    EndRequest(st, windows);
}

// The end of a dropped-file request that wrote or decoded.
void EndDropRequest(State& st, Ui& ui, EncryptionWindows& windows) {
    ListsOf(st).SelectedFileCount = 0;
    ProcessOf(st).ReturnToMain = true;
    ShowDropOrigin(st, windows, DialogOf(st).DropSource);
    ui.LetEventsRun();
}

// Back to the dropped-file list after a refusal, with the message over it.
void DropRefusal(Ui& ui, ArchiveUi& aui, EncryptionWindows& windows, const std::string& title,
                 const std::string& text) {
    windows.HideDropList();
    ui.LetEventsRun();
    aui.SetHostTopmost(ArchiveHost::DroppedFileList, false);
    ui.ShowInfoBox(title, text, true);
    aui.SetHostTopmost(ArchiveHost::DroppedFileList, true);
    windows.ShowDropListAgain();
}

void DropEncode(State& st, Ui& ui, ArchiveUi& aui, EncryptionWindows& windows) {
    DialogOf(st).ArchiveKind = ArchiveType::None;
    windows.ShowArchiveKindDialog();
    windows.ShowDropListAgain();
    const ArchiveType kind = DialogOf(st).ArchiveKind;
    if (kind == ArchiveType::None) {
        windows.UnloadDropList();
        return;
    }
    std::string name;
    if (kind == ArchiveType::Carrier) {
        name = windows.OpenFile("LAST STEP:  NOW SELECT THE FILE TO INOCULATE", "All files", "*.*", 1);
        if (name.empty() || DialogOf(st).DialogFolder.empty()) {
            windows.UnloadDropList();
            return;
        }
        if (name.size() > 3 && UCase(name.substr(name.size() - 3)) == "ZIP") {
            DropRefusal(ui, aui, windows, "", "Sorry: ZIP file inoculation is not allowed !");
            return;
        }
        if (FileSurelyAbsent(JoinFolder(DialogOf(st).DialogFolder, name))) {
            aui.SetHostTopmost(ArchiveHost::DroppedFileList, false);
            ui.ShowInfoBox("File Encryption", "Error: file not found!", true);
            ui.EndProcess(0);
        }
    } else {
        name = windows.OpenFile("LAST STEP:  SAVE ENCRYPTED FILE", "DRX files", "*.drx", 2);
        if (name.empty() || DialogOf(st).DialogFolder.empty()) {
            windows.UnloadDropList();
            return;
        }
        if (!MayReplaceArchive(st, ui, name)) {
            windows.ShowDropListAgain();
            return;
        }
    }

    ArchiveWriteResult result;
    {
        const LongWork work(st);
        const bool normal = SettingsOf(st).EncryptionStandard == 1;
        if (kind == ArchiveType::Carrier)
            result = normal ? WriteCarrierNormal(st, ui, aui, name, ArchiveHost::DroppedFileList)
                            : WriteCarrierStrong(st, ui, aui, name, ArchiveHost::DroppedFileList);
        else
            result = normal ? WriteRegularNormal(st, ui, aui, name, ArchiveHost::DroppedFileList)
                            : WriteRegularStrong(st, ui, aui, name, ArchiveHost::DroppedFileList);
    }
    ui.LetEventsRun();
    if (result != ArchiveWriteResult::Written) {
        windows.ShowDropListAgain();
        return;
    }
    windows.UnloadDropList();
    if (ShowMessage(st, ui, EncryptionDoneQuestion(ListsOf(st).SelectedFileCount),
                    MessageKind::YesDestroys) == Answer::Yes) {
        const std::vector<std::string> paths = SelectedPaths(st);
        const bool wasActive = ProcessOf(st).EncryptionFormActive;
        ProcessOf(st).EncryptionFormActive = true;
        windows.SetTrayMenusEnabled(false);
        windows.ShowEncryptionForm();
        windows.PlaceEncryptionForm();
        windows.SetEncryptionPanelVisible(false);
        WipeAndSettle(st, ui, paths, "Wiping. Wait.....", windows.EncryptionFormCentre());
        windows.SetEncryptionPanelVisible(true);
        windows.HideEncryptionForm();
        if (DialogOf(st).DropSource == DropOrigin::MainWindow && !wasActive) {
            ProcessOf(st).EncryptionFormActive = false;
            windows.SetTrayMenusEnabled(true);
        }
        ui.LetEventsRun();
    }
    EndDropRequest(st, ui, windows);
}

void DropDecode(State& st, Ui& ui, ArchiveUi& aui, EncryptionWindows& windows) {
    DialogOf(st).BrowseFolder = DialogOf(st).WorkFolder;
    DialogOf(st).OutputFolder = BrowseForFolder(st, ui, windows, "Please select output folder.");
    windows.ShowDropListAgain();
    if (DialogOf(st).OutputFolder.empty() || ListsOf(st).SelectedFileCount < 1 ||
        ListsOf(st).SelectedFiles.size() < 2)
        return;

    const DecodeOutcome outcome = DecodeSelectedArchive(st, ui, aui, windows, ArchiveHost::DroppedFileList);
    if (outcome == DecodeOutcome::Failed) {
        windows.FillDropList();
        return;
    }
    if (outcome == DecodeOutcome::Cancelled) {
        windows.ShowDropListAgain();
        return;
    }
    windows.UnloadDropList();
    windows.ShowInputFileDialog();
    EndDropRequest(st, ui, windows);
}

void Erase(State& st, Ui& ui, EncryptionWindows& windows) {
    SelectEncryptionFolder(st, ui, windows);
    if (!DialogOf(st).WorkFolder.empty()) {
        ProcessOf(st).ReturnToMain = false;
        const auto size = static_cast<std::size_t>(LookOf(st).MaxFolderFiles) + 1;
        ListsOf(st).ListedFiles.assign(size, std::string());
        ListsOf(st).SelectedFiles.assign(size, std::string());
        ListsOf(st).SelectedFileCount = 0;
        windows.ShowEncryptionForm();
        windows.PlaceEncryptionForm();
        windows.SetEncryptionPanelVisible(false);
        DialogOf(st).WipeDialogAnswer = WipeListAnswer::None;
        windows.ShowWipeList();
        ui.LetEventsRun();
        if (DialogOf(st).WipeDialogAnswer == WipeListAnswer::Confirmed) {
            WipeAndSettle(st, ui, SelectedPaths(st), "Wiping. Wait.....", windows.EncryptionFormCentre());
        }
        ListsOf(st).SelectedFileCount = 0;
    }
    ProcessOf(st).ReturnToMain = true;
    windows.SetEncryptionPanelVisible(true);
    windows.ShowEncryptionForm();
    ui.LetEventsRun();
}

void AskSource(State& st, Ui& ui, EncryptionWindows& windows, bool encoding) {
    ListsOf(st).SingleSelection = !encoding;
    ListsOf(st).EncryptionMode = encoding ? FileEncryptionMode::Encode : FileEncryptionMode::Decode;
    const PasswordAsk ask = encoding ? PasswordAsk::New : PasswordAsk::Existing;
    if (AskPassword(st, windows,
                    {PasswordKindFile, ask, encoding ? "Encode" : "Decode",
                     encoding ? "Enter a password" : "Password"})) {
        StartDecodeSearch(st);
        if (encoding) ShowMessage(st, ui, "\n\nFIRST STEP:  SELECT THE FILE(S) TO ENCODE");
        BrowseSourceFolder(st, ui, windows);
        if (!DialogOf(st).WorkFolder.empty()) {
            ProcessOf(st).ReturnToMain = false;
            return;
        }
    }
    ProcessOf(st).ReturnToMain = true;
    windows.ShowEncryptionForm();
    ui.LetEventsRun();
}

}  // namespace

std::string EncryptionDoneQuestion(int selectedCount) {
    const std::string plural = UCase(PluralS(selectedCount));
    return "\nFILE" + plural + " ENCRYPTION: OK !\n\nDO YOU WANT TO DELETE INPUT FILE" + plural + " ?";
}

void BrowseSourceFolder(State& st, Ui& ui, EncryptionWindows& windows) {
    windows.HideList();
    DialogOf(st).AllowCdromDrive = true;
    DialogOf(st).OutputFolder = BrowseForFolder(st, ui, windows, FolderTitle);
    // Only this pick may be on a CD-ROM, whether it was used or not.
    DialogOf(st).AllowCdromDrive = false;
    DialogOf(st).WorkFolder = DialogOf(st).OutputFolder;
    if (!DialogOf(st).WorkFolder.empty()) {
        AddTrailingSlash(DialogOf(st).WorkFolder);
        windows.ShowAndFillList();
    }
    // Cancelled, or the list found the drive not ready: the request ends.
    if (DialogOf(st).WorkFolder.empty()) {
        if (EndDecodeSearch(st)) windows.ForgetRefusedPassword();
        ProcessOf(st).ReturnToMain = true;
        windows.ShowEncryptionForm();
    }
}

void SelectEncryptionFolder(State& st, Ui& ui, EncryptionWindows& windows) {
    DialogOf(st).OutputFolder = BrowseForFolder(st, ui, windows, FolderTitle);
    DialogOf(st).WorkFolder = DialogOf(st).OutputFolder;
    if (!DialogOf(st).WorkFolder.empty()) AddTrailingSlash(DialogOf(st).WorkFolder);
}

void MakeEncryption(State& st, Ui& ui, EncryptionWindows& windows, EncryptionCommand command) {
    windows.HideEncryptionForm();
    DialogOf(st).AllowCdromDrive = false;
    switch (command) {
        case EncryptionCommand::Encode:
        case EncryptionCommand::Decode:
            AskSource(st, ui, windows, command == EncryptionCommand::Encode);
            break;
        case EncryptionCommand::Erase:
            Erase(st, ui, windows);
            break;
        case EncryptionCommand::Exit:
            // The request and the window's time end here.
            ProcessOf(st).ReturnToMain = true;
            if (!LookOf(st).TrayModeActive) windows.ShowMainWindow();
            break;
        case EncryptionCommand::WipeRecycleBin:
            break;
    }
    windows.ShowEncryptionForm();
}

void RunFileSelectionAction(State& st, Ui& ui, ArchiveUi& aui, EncryptionWindows& windows,
                            FileSelectionAction action) {
    ListsOf(st).CurrentFileAttributes = 0;
    if (action == FileSelectionAction::ListCancelled) {
        ListsOf(st).SelectedFileCount = 0;
        windows.UnloadList();
        BrowseSourceFolder(st, ui, windows);
        return;
    }
    // Never a writer or the decoder on "": that would read the program's working directory.
    if (DialogOf(st).WorkFolder.empty()) return;
    if (action == FileSelectionAction::DroppedListConfirmed) {
        if (ListsOf(st).EncryptionMode == FileEncryptionMode::Decode)
            DropDecode(st, ui, aui, windows);
        else
            DropEncode(st, ui, aui, windows);
        return;
    }
    if (ListsOf(st).EncryptionMode == FileEncryptionMode::Decode)
        Decode(st, ui, aui, windows);
    else
        Encode(st, ui, aui, windows);
}

}  // namespace dorvane
