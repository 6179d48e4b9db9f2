#include "fileenc/EncryptionDriver.h"

#include <algorithm>
#include <optional>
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
constexpr const char* WipingText = "Wiping. Wait.....";

// The request runs in the file selection list, or in the dropped-file list; each list ends it in
// its own way.
bool Dropped(ArchiveHost host) {
    return host == ArchiveHost::DroppedFileList;
}

// The host list shown again as it was, for another try with its selection.
void ShowHostAgain(EncryptionWindows& windows, ArchiveHost host) {
    if (Dropped(host))
        windows.ShowDropListAgain();
    else
        windows.ShowList();
}

// The user gave up before anything was written: the file selection list stays for another try,
// the dropped-file list closes.
void GiveUpOnHost(EncryptionWindows& windows, ArchiveHost host) {
    if (Dropped(host))
        windows.UnloadDropList();
    else
        windows.ShowList();
}

// A refusal told over the host, which stays for another try; the dropped-file list steps aside while
// the box is up.
void RefuseOnHost(Ui& ui, ArchiveUi& aui, EncryptionWindows& windows, ArchiveHost host,
                  const std::string& title, const std::string& text) {
    if (Dropped(host)) windows.HideDropList();
    aui.SetHostTopmost(host, false);
    ui.ShowInfoBox(title, text, true);
    aui.SetHostTopmost(host, true);
    if (Dropped(host)) windows.ShowDropListAgain();
}

// The request is over: back to the file encryption window, or to the window the files were
// dropped on.
void EndRequest(State& st, EncryptionWindows& windows, ArchiveHost host) {
    ListsOf(st).SelectedFileCount = 0;
    ProcessOf(st).ReturnToMain = true;
    if (Dropped(host))
        ShowDropOrigin(st, windows, DialogOf(st).DropSource);
    else
        windows.ShowEncryptionForm();
}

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

void WipeInputs(State& st, Ui& ui, EncryptionWindows& windows, ArchiveHost host) {
    const std::vector<std::string> paths = SelectedPaths(st);
    if (Dropped(host)) return WipeDroppedSelection(st, ui, windows, paths, DialogOf(st).DropSource);
    const EncryptionFormAtWork form(windows, false);
    WipeAndSettle(st, ui, paths, WipingText, form.Centre());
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

// The file a carrier archive goes into, or nothing when the user gave up or it was refused.
std::optional<std::string> PickCarrier(State& st, Ui& ui, ArchiveUi& aui, EncryptionWindows& windows,
                                       ArchiveHost host) {
    const std::string name =
        windows.OpenFile("LAST STEP:  NOW SELECT THE FILE TO INOCULATE", "All files", "*.*", 1);
    if (name.empty() || DialogOf(st).DialogFolder.empty()) {
        GiveUpOnHost(windows, host);
        return std::nullopt;
    }
    if (name.size() > 3 && UCase(name.substr(name.size() - 3)) == "ZIP") {
        RefuseOnHost(ui, aui, windows, host, "", "Sorry: ZIP file inoculation is not allowed !");
        return std::nullopt;
    }
    if (FileSurelyAbsent(JoinFolder(DialogOf(st).DialogFolder, name))) {
        aui.SetHostTopmost(host, false);
        ui.ShowInfoBox("File Encryption", "Error: file not found!", true);
        ui.EndProcess(0);
    }
    return name;
}

// The name a regular archive is saved under, or nothing when the user gave up or kept the file the
// name would replace.
std::optional<std::string> PickArchiveName(State& st, Ui& ui, EncryptionWindows& windows, ArchiveHost host) {
    const std::string name = windows.OpenFile("LAST STEP:  SAVE ENCRYPTED FILE", "DRX files", "*.drx", 2);
    if (name.empty() || DialogOf(st).DialogFolder.empty()) {
        GiveUpOnHost(windows, host);
        return std::nullopt;
    }
    if (!MayReplaceArchive(st, ui, name)) {
        ShowHostAgain(windows, host);
        return std::nullopt;
    }
    return name;
}

ArchiveWriteResult WriteArchive(State& st, Ui& ui, ArchiveUi& aui, std::string& name, ArchiveType kind,
                                ArchiveHost host) {
    const LongWork work(st);
    const bool normal = SettingsOf(st).EncryptionStandard == 1;
    if (kind == ArchiveType::Carrier)
        return normal ? WriteCarrierNormal(st, ui, aui, name, host)
                      : WriteCarrierStrong(st, ui, aui, name, host);
    return normal ? WriteRegularNormal(st, ui, aui, name, host) : WriteRegularStrong(st, ui, aui, name, host);
}

void Encode(State& st, Ui& ui, ArchiveUi& aui, EncryptionWindows& windows, ArchiveHost host) {
    DialogOf(st).ArchiveKind = ArchiveType::None;
    windows.ShowArchiveKindDialog();
    ShowHostAgain(windows, host);
    const ArchiveType kind = DialogOf(st).ArchiveKind;
    if (kind == ArchiveType::None) return GiveUpOnHost(windows, host);

    std::optional<std::string> name = kind == ArchiveType::Carrier ? PickCarrier(st, ui, aui, windows, host)
                                                                   : PickArchiveName(st, ui, windows, host);
    if (!name) return;
    // A refusal or a failure has shown its box: the list comes back with its selection.
    if (WriteArchive(st, ui, aui, *name, kind, host) != ArchiveWriteResult::Written)
        return ShowHostAgain(windows, host);

    if (Dropped(host)) windows.UnloadDropList();
    if (ShowMessage(st, ui, EncryptionDoneQuestion(ListsOf(st).SelectedFileCount),
                    MessageKind::YesDestroys) == Answer::Yes)
        WipeInputs(st, ui, windows, host);
    EndRequest(st, windows, host);
}

void Decode(State& st, Ui& ui, ArchiveUi& aui, EncryptionWindows& windows, ArchiveHost host) {
    // WorkFolder is the listed folder, whatever the last browse left in BrowseFolder.
    DialogOf(st).BrowseFolder = DialogOf(st).WorkFolder;
    DialogOf(st).OutputFolder = BrowseForFolder(st, ui, windows, "Please select output folder.");
    ShowHostAgain(windows, host);
    if (DialogOf(st).OutputFolder.empty() || DialogOf(st).WorkFolder.empty() ||
        ListsOf(st).SelectedFileCount < 1 || ListsOf(st).SelectedFiles.size() < 2)
        return;

    switch (DecodeSelectedArchive(st, ui, aui, windows, host)) {
        case DecodeOutcome::Failed:
            if (Dropped(host))
                windows.FillDropList();
            else
                windows.FillList();
            return;
        case DecodeOutcome::Cancelled:
            // Part of the archive stayed undecoded: nothing is offered for deletion, the list stays.
            return ShowHostAgain(windows, host);
        default:
            break;
    }
    if (Dropped(host))
        windows.UnloadDropList();
    else
        windows.UnloadList();
    windows.ShowInputFileDialog();
    EndRequest(st, windows, host);
}

void Erase(State& st, Ui& ui, EncryptionWindows& windows) {
    SelectEncryptionFolder(st, ui, windows);
    if (!DialogOf(st).WorkFolder.empty()) {
        ProcessOf(st).ReturnToMain = false;
        const auto size = static_cast<std::size_t>(LookOf(st).MaxFolderFiles) + 1;
        ListsOf(st).ListedFiles.assign(size, std::string());
        ListsOf(st).SelectedFiles.assign(size, std::string());
        ListsOf(st).SelectedFileCount = 0;
        const EncryptionFormAtWork form(windows, true);
        DialogOf(st).WipeDialogAnswer = WipeListAnswer::None;
        windows.ShowWipeList();
        if (DialogOf(st).WipeDialogAnswer == WipeListAnswer::Confirmed)
            WipeAndSettle(st, ui, SelectedPaths(st), WipingText, form.Centre());
        ListsOf(st).SelectedFileCount = 0;
    }
    ProcessOf(st).ReturnToMain = true;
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
}

}  // namespace

std::string EncryptionDoneQuestion(int selectedCount) {
    const std::string plural = UCase(PluralS(selectedCount));
    return "\nFILE" + plural + " ENCRYPTION: OK !\n\nDO YOU WANT TO DELETE INPUT FILE" + plural + " ?";
}

void BrowseSourceFolder(State& st, Ui& ui, EncryptionWindows& windows) {
    windows.HideList();
    DialogOf(st).AllowCdromDrive = true;
    DialogOf(st).WorkFolder = BrowseForFolder(st, ui, windows, FolderTitle);
    // Only this pick may be on a CD-ROM, whether it was used or not.
    DialogOf(st).AllowCdromDrive = false;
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
    DialogOf(st).WorkFolder = BrowseForFolder(st, ui, windows, FolderTitle);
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
    // Every command ends on the file encryption window; its steps leave showing it to this.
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
    const ArchiveHost host = action == FileSelectionAction::DroppedListConfirmed
                                 ? ArchiveHost::DroppedFileList
                                 : ArchiveHost::FileSelectionList;
    if (ListsOf(st).EncryptionMode == FileEncryptionMode::Decode)
        Decode(st, ui, aui, windows, host);
    else
        Encode(st, ui, aui, windows, host);
}

}  // namespace dorvane
