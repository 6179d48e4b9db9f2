/*
 * Implements the driver's window calls (EncryptionWindows) and the archive engine's host calls
 * (ArchiveUi) over three windows made on demand: the file encryption window, the file selection
 * list and the dropped-file list. Each is held in a QPointer, so a window deleted elsewhere reads
 * as null. Menu commands and both lists' answers run through RunRequestStep, which ignores a step
 * that arrives while another is still running. Each ArchiveHost maps to one of the two lists.
 * LockHost marks the program busy and hands that list's progress bar painter to the Ui, and
 * UnlockHost undoes this in reverse order. The dropped-file list runs inside a local event loop in
 * ShowDropList until it finishes.
 */
#include "fileenc/forms/EncryptionController.h"

#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/StateParts.h"
#include "core/forms/FolderBrowser.h"
#include "core/forms/PBarControl.h"
#include "core/forms/QuestionBox.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Look.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "fileenc/DroppedFileHandler.h"
#include "fileenc/EncryptionDriver.h"
#include "fileenc/forms/ArchiveKindChoice.h"
#include "fileenc/forms/DroppedFileList.h"
#include "fileenc/forms/DroppedFilesChoice.h"
#include "fileenc/forms/FileSelectionList.h"
#include "fileenc/forms/FormEncryption.h"
#include "fileenc/forms/FormWipe.h"
#include "fileenc/forms/InputFileChoice.h"

namespace dorvane {

namespace {

// Form ids for SetFormTopmost, chosen by SetHostTopmost according to the host.
constexpr int FileSelectionListCode = 5;
constexpr int DroppedFileListCode = 21;

}  // namespace

EncryptionController::EncryptionController(State& state, Ui& ui, const Wiring& wiring, QObject* parent)
    : QObject(parent), state_(state), ui_(ui), wiring_(wiring) {}

// QPointer reads null for windows already deleted, and deleting null does nothing, so only live
// windows are freed here.
EncryptionController::~EncryptionController() {
    delete dropList_;
    delete list_;
    delete encryption_;
}

FormEncryption* EncryptionController::Encryption() const {
    return encryption_;
}

FileSelectionList* EncryptionController::List() const {
    return list_;
}

void EncryptionController::Open() {
    ShowEncryptionForm();
}

// The progress bar is detached before the list goes away, and ReturnToMain is set before the close
// so EncryptionClosed does not stop at its early return.
void EncryptionController::Unload() {
    ui_.SetProgressBar(nullptr);
    UnloadList();
    ProcessOf(state_).ReturnToMain = true;
    if (encryption_) encryption_->close();
}

void EncryptionController::HandleDrop(DropOrigin source) {
    // Guards against re-entry: a drop that arrives while HandleDroppedFile is still running
    // returns at once.
    if (handlingDrop_) return;
    handlingDrop_ = true;
    HandleDroppedFile(state_, ui_, *this, source);
    handlingDrop_ = false;
}

void EncryptionController::RunRequestStep(const std::function<void()>& step) {
    // A step never starts inside another: the windows it shows and locks are the ones it set up.
    if (stepRunning_) return;
    // Cleared only after the step returns, so any step the step itself starts is dropped.
    stepRunning_ = true;
    step();
    stepRunning_ = false;
}

void EncryptionController::EncryptionClosed() {
    // Deleted once events run; the next showing loads the window anew.
    encryption_.clear();
    // While a list carries the request on, the window comes back at its end: the request is not
    // over, and the tray and the Private Folder entries stay refused.
    if (!ProcessOf(state_).ReturnToMain) return;
    ProcessOf(state_).EncryptionFormActive = false;
    wiring_.SetTrayMenusEnabled(true);
    if (!LookOf(state_).TrayModeActive) wiring_.ShowMainWindow();
}

std::string EncryptionController::PickFolder(const std::string& title, const std::string& preselect) {
    QtFolderPicker picker;
    return picker.PickFolder(title, preselect);
}

bool EncryptionController::ShowPasswordDialog() {
    return wiring_.ShowPasswordDialog(state_, ui_);
}

void EncryptionController::ForgetRefusedPassword() {
    wiring_.ForgetRefusedPassword(state_, PasswordKindFile);
}

void EncryptionController::ShowEncryptionForm() {
    // The window is made on first need; its MakeEncryption hook runs through RunRequestStep like
    // the other request steps.
    if (!encryption_) {
        FormEncryption::Hooks hooks;
        hooks.MakeEncryption = [this](EncryptionCommand command) {
            RunRequestStep([this, command] { MakeEncryption(state_, ui_, *this, command); });
        };
        hooks.Closed = [this] { EncryptionClosed(); };
        encryption_ = new FormEncryption(state_, ui_, wiring_, std::move(hooks));
    }
    encryption_->show();
    encryption_->raise();
}

void EncryptionController::HideEncryptionForm() {
    if (encryption_) encryption_->hide();
}

void EncryptionController::StartEncryptionFormWork(bool placed) {
    ShowEncryptionForm();
    // When placed is true, the window is moved to the main form's stored position, converted from
    // twips.
    if (placed)
        encryption_->move(TwipsToPixels(LookOf(state_).MainFormLeft),
                          TwipsToPixels(LookOf(state_).MainFormTop));
    // The text panel stays hidden during the work and is shown again by EndEncryptionFormWork.
    encryption_->textPanel->hide();
}

void EncryptionController::EndEncryptionFormWork() {
    if (encryption_) encryption_->textPanel->show();
}

WaitCentre EncryptionController::EncryptionFormCentre() {
    // With no window, a default WaitCentre is returned.
    if (!encryption_) return {};
    // The centre of the frame, including the title bar, is converted back to twips.
    const QRect frame = encryption_->frameGeometry();
    return {static_cast<int>(PixelsToTwips(frame.center().x())),
            static_cast<int>(PixelsToTwips(frame.center().y()))};
}

void EncryptionController::ShowMainWindow() {
    wiring_.ShowMainWindow();
}

FileSelectionList* EncryptionController::EnsureList() {
    if (!list_) {
        list_ = new FileSelectionList(state_, ui_, *this, [this](FileSelectionAction action) {
            RunRequestStep([this, action] { RunFileSelectionAction(state_, ui_, *this, *this, action); });
        });
        // Closing the list deletes it and nulls list_, so the next EnsureList builds a fresh one.
        list_->setAttribute(Qt::WA_DeleteOnClose);
    }
    return list_;
}

void EncryptionController::ShowAndFillList() {
    FileSelectionList* list = EnsureList();
    list->show();
    list->ListWorkFolderFiles();
}

void EncryptionController::ShowList() {
    if (list_) list_->show();
}

void EncryptionController::HideList() {
    if (list_) list_->hide();
}

void EncryptionController::UnloadList() {
    ui_.SetProgressBar(nullptr);
    if (list_) list_->Unload();
    // Cleared even when the list is still alive, so later calls treat it as gone.
    list_.clear();
}

void EncryptionController::FillList() {
    EnsureList()->show();
    list_->ListWorkFolderFiles();
}

void EncryptionController::ShowArchiveKindDialog() {
    dorvane::ShowArchiveKindDialog(state_);
}

void EncryptionController::ShowInputFileDialog() {
    dorvane::ShowInputFileDialog(state_, ui_);
}

std::string EncryptionController::OpenFile(const std::string& title, const std::string& filterName,
                                           const std::string& filterPattern, int action) {
    // Cleared first, so a refused action or a cancelled dialog leaves DialogFolder empty.
    DialogOf(state_).DialogFolder.clear();
    // Action 1 opens an existing file and 2 picks a name to save under; any other value returns an
    // empty name.
    if (action != 1 && action != 2) return {};
    // "*.*" means every file; here a name needs no dot.
    const QString pattern = filterPattern == "*.*" ? QString("*") : BytesToQString(filterPattern);
    const QString filter = BytesToQString(filterName) + " (" + pattern + ")";
    const QString start = QFile::decodeName(QByteArray::fromStdString(SettingsOf(state_).PrivateFolderDrive));
    // The dialog is parented to the dropped-file list while that exists, otherwise to the
    // selection list, which may be null.
    QWidget* owner =
        dropList_ ? static_cast<QWidget*>(dropList_.data()) : static_cast<QWidget*>(list_.data());
    const QString chosen = action == 1
                               ? QFileDialog::getOpenFileName(owner, BytesToQString(title), start, filter)
                               : QFileDialog::getSaveFileName(owner, BytesToQString(title), start, filter);
    if (chosen.isEmpty()) return {};
    const QFileInfo info(chosen);
    // The result is split into a folder with a trailing slash and a bare name; "/home/u/a.txt"
    // gives DialogFolder "/home/u/" and returns "a.txt".
    std::string folder = QFile::encodeName(info.absolutePath()).toStdString();
    if (folder.empty() || folder.back() != '/') folder += '/';
    DialogOf(state_).DialogFolder = folder;
    return QFile::encodeName(info.fileName()).toStdString();
}

void EncryptionController::ShowWipeList() {
    ShowFormWipe(state_, ui_);
}

void EncryptionController::HideMainWindow() {
    wiring_.HideMainWindow();
}

void EncryptionController::SetTrayMenusEnabled(bool enabled) {
    wiring_.SetTrayMenusEnabled(enabled);
}

void EncryptionController::ShowDropChoice() {
    ShowDropChoiceDialog(state_);
}

void EncryptionController::ShowDropList() {
    // Not QDialog::exec: the list hides itself while the driver asks, and a hidden dialog would end
    // its exec. The list stays up until it is closed.
    auto* form = new DroppedFileList(
        state_, ui_,
        [this] {
            // Confirming goes through RunRequestStep as DroppedListConfirmed; cancelling shows the
            // window the files were dropped on.
            RunRequestStep([this] {
                RunFileSelectionAction(state_, ui_, *this, *this, FileSelectionAction::DroppedListConfirmed);
            });
        },
        [this] { ShowDropOrigin(state_, *this, DialogOf(state_).DropSource); });
    dropList_ = form;
    // Application modal without exec, so hiding the list does not end the wait.
    form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The local loop runs until the form emits finished; after that the progress bar is detached
    // and the pointer cleared.
    connect(form, &QDialog::finished, &loop, &QEventLoop::quit);
    form->show();
    loop.exec();
    ui_.SetProgressBar(nullptr);
    dropList_.clear();
    // Deletion is left to the event loop instead of happening right away.
    form->deleteLater();
}

void EncryptionController::ShowDropListAgain() {
    if (dropList_) dropList_->show();
}

void EncryptionController::HideDropList() {
    if (dropList_) dropList_->hide();
}

void EncryptionController::UnloadDropList() {
    ui_.SetProgressBar(nullptr);
    // dropList_ is not cleared here; ShowDropList clears it once its loop ends.
    if (dropList_) dropList_->Unload();
}

void EncryptionController::FillDropList() {
    if (!dropList_) return;
    dropList_->show();
    dropList_->DisplayDroppedFileList();
}

OverwriteAnswer EncryptionController::AskYesNoCancel(const std::string& title, const std::string& text) {
    // Only Yes and No map directly; Cancel, and any answer not listed, falls through to Cancel.
    switch (AskYesNoCancelBox(title, text)) {
        case QuestionAnswer::Yes:
            return OverwriteAnswer::Yes;
        case QuestionAnswer::No:
            return OverwriteAnswer::No;
        case QuestionAnswer::Cancel:
            break;
    }
    return OverwriteAnswer::Cancel;
}

void EncryptionController::LockHost(ArchiveHost host) {
    // The program is marked busy first, and LetEventsRun at the end lets the new state paint.
    ui_.SetBusy(true);
    // The dropped-file list only shows its progress bar. The selection list also disables its list
    // and system-files button and hides its commands.
    if (host == ArchiveHost::DroppedFileList) {
        if (dropList_) {
            dropList_->ShowProgress();
            ui_.SetProgressBar(dropList_->progressBar->Painter());
        }
    } else if (list_) {
        list_->fileList->setEnabled(false);
        list_->systemFilesButton->setEnabled(false);
        list_->ShowListProgress();
        list_->HideListCommands();
        ui_.SetProgressBar(list_->progressBar->Painter());
    }
    ui_.LetEventsRun();
}

void EncryptionController::UnlockHost(ArchiveHost host) {
    // The progress bar is detached before it is hidden, so no progress is painted to it
    // afterwards.
    ui_.SetProgressBar(nullptr);
    if (host == ArchiveHost::DroppedFileList) {
        if (dropList_) dropList_->HideProgress();
    } else if (list_) {
        list_->HideListProgress();
        list_->ShowListCommands();
        list_->fileList->setEnabled(true);
        list_->systemFilesButton->setEnabled(true);
    }
    ui_.SetBusy(false);
}

void EncryptionController::UnloadHost(ArchiveHost host) {
    // Any host other than FileSelectionList is treated as the dropped-file list, here and in
    // HideHost and ShowHost.
    if (host == ArchiveHost::FileSelectionList)
        UnloadList();
    else
        UnloadDropList();
}

void EncryptionController::HideHost(ArchiveHost host) {
    if (host == ArchiveHost::FileSelectionList)
        HideList();
    else
        HideDropList();
}

void EncryptionController::ShowHost(ArchiveHost host) {
    if (host == ArchiveHost::FileSelectionList)
        ShowList();
    else
        ShowDropListAgain();
}

void EncryptionController::ShowScanning(long entry) {
    // Scanning progress exists only on the selection list; with no list the call does nothing.
    if (list_) list_->ShowScanning(entry);
}

void EncryptionController::SetHostTopmost(ArchiveHost host, bool on) {
    SetFormTopmost(host == ArchiveHost::FileSelectionList ? FileSelectionListCode : DroppedFileListCode,
                   on ? Topmost::On : Topmost::Off);
}

}  // namespace dorvane
