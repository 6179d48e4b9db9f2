/*
 * Gives the commands and the storage one object through which they reach the Private Folder
 * window. It creates a FormFolders the first time Open runs and keeps it in a QPointer, so the
 * pointer reads null once the form is gone. The form's hooks call FileCommand and Utilities, which
 * tests may replace. The FolderUi methods pass through to the form only while it exists. The
 * dialog methods hold a FolderWindowAside for as long as the dialog runs.
 */
#include "folder/forms/FolderWindows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QRect>
#include <QTimer>

#include "core/MemoryDisplay.h"
#include "core/StateParts.h"
#include "core/WindowRules.h"
#include "core/forms/FolderBrowser.h"
#include "core/forms/TextBytes.h"
#include "core/state/Process.h"
#include "folder/FolderCommands.h"
#include "folder/SessionRecovery.h"
#include "folder/forms/FormFolders.h"
#include "folder/forms/FormList.h"
#include "folder/forms/FormRecover.h"
#include "folder/forms/FormShowLog.h"
#include "folder/forms/PasswordUseChoice.h"

namespace dorvane {

FolderWindows::FolderWindows(State& state, Ui& ui, const Wiring& wiring, QObject* parent)
    : QObject(parent), state_(state), ui_(ui), wiring_(wiring) {
    // These defaults run the real folder commands; the hooks below reach them through these
    // members.
    FileCommand = &RunFolderFileCommand;
    Utilities = &RunFolderUtility;
}

FolderWindows::~FolderWindows() {
    // Deleting through a QPointer that is already null does nothing, so a form that has closed is
    // not deleted twice.
    delete form_;
}

FormFolders* FolderWindows::Window() const {
    return form_;
}

void FolderWindows::Open() {
    if (!form_) {
        FormFolders::Hooks hooks;
        // The lambdas read FileCommand and Utilities at the moment they are called, so replacing
        // them after the form exists still takes effect.
        hooks.FileCommand = [this](FolderFileCommand command) { FileCommand(state_, ui_, *this, command); };
        hooks.Utilities = [this](FolderUtility utility) { return Utilities(state_, ui_, *this, utility); };
        // Clearing form_ on close makes the next Open build a fresh form.
        hooks.Closed = [this] { form_ = nullptr; };
        form_ = new FormFolders(state_, ui_, wiring_, std::move(hooks));
    }
    // The layout is redone on every Open, including when an existing form is reused.
    form_->LayOut();
    form_->show();
    form_->raise();
    form_->activateWindow();
    ui_.LetEventsRun();
    // The tray's Open runs as the user's own Open would: on the window as it stands, shown.
    if (ProcessOf(state_).AutoOpenRequest) QTimer::singleShot(0, this, &FolderWindows::RunAutoOpen);
}

void FolderWindows::RunAutoOpen() {
    // Both conditions are checked again because the form may have closed, or the request been
    // cleared, before the timer fired. The flag is cleared before the command runs, so the command
    // runs only once.
    if (!form_ || !ProcessOf(state_).AutoOpenRequest) return;
    ProcessOf(state_).AutoOpenRequest = false;
    form_->OnFileMenuItemClicked(FolderFileCommand::OpenFolder);
}

void FolderWindows::Unload() {
    if (form_) form_->RequestUnload();
}

bool FolderWindows::ShowPasswordDialog() {
    // The aside object lives until the dialog returns, so the folder window is set aside for
    // exactly the length of the dialog.
    const FolderWindowAside aside(*this);
    return wiring_.ShowPasswordDialog(state_, ui_);
}

void FolderWindows::ShowEnterForm(DialogExchange& cells) {
    const FolderWindowAside aside(*this);
    ui_.ShowEnterForm(cells);
}

void FolderWindows::ShowMessageForm(DialogExchange& cells) {
    const FolderWindowAside aside(*this);
    ui_.ShowMessageForm(cells);
}

// Unlike the dialogs, the folder picker runs without setting the window aside. A fresh picker is
// made for each call.
std::string FolderWindows::PickFolder(const std::string& title, const std::string& preselect) {
    QtFolderPicker picker;
    return picker.PickFolder(title, preselect);
}

void FolderWindows::ShowMismatchChoice() {
    const FolderWindowAside aside(*this);
    ShowPasswordUseChoice(state_, ui_);
}

void FolderWindows::ShowSessionPicker() {
    const FolderWindowAside aside(*this);
    ShowRecoverDialog(state_, ui_);
}

void FolderWindows::ShowFileList() {
    const FolderWindowAside aside(*this);
    ShowFormList(state_, ui_, form_);
}

void FolderWindows::StepAside() {
    if (form_) form_->StepAside();
}

void FolderWindows::ComeBack() {
    if (form_) form_->ComeBack();
}

// The centre of the window's outer frame, including its title bar, is converted from pixels to
// twips. There is no centre while no form exists.
std::optional<WaitCentre> FolderWindows::FolderWindowCentre() {
    if (!form_) return std::nullopt;
    const QRect frame = form_->frameGeometry();
    return WaitCentre{static_cast<int>(PixelsToTwips(frame.center().x())),
                      static_cast<int>(PixelsToTwips(frame.center().y()))};
}

void FolderWindows::DisableFolderWindow() {
    if (form_) form_->DisableFormFolder();
}

void FolderWindows::EnableFolderWindow() {
    if (form_) form_->EnableFormFolder();
}

void FolderWindows::MinimiseFolderWindow() {
    if (form_) form_->Minimise();
}

void FolderWindows::UnloadFolderWindow() {
    if (form_) form_->RequestUnload();
}

void FolderWindows::ShowMemorySlots() {
    wiring_.Memory.SetIconMemory();
}

void FolderWindows::SetFolderWindowCaption(const std::string& text) {
    if (form_) form_->setWindowTitle(WindowTitleText(text));
}

void FolderWindows::ShowStatusCaption(bool shown) {
    // This method reaches the form's status label directly, rather than through a FormFolders
    // method.
    if (form_) form_->statusLabel->setVisible(shown);
}

void FolderWindows::SetStatusCaption(const std::string& text) {
    if (form_) form_->SetStatusCaption(text);
}

void FolderWindows::PlaceStatusCaption(bool upper) {
    if (form_) form_->PlaceStatusCaption(upper);
}

void FolderWindows::ShowProgressBar(bool shown) {
    if (form_) form_->ShowProgressBar(shown);
}

void FolderWindows::ShowTimeLeftBox(const std::string& text) {
    if (form_) form_->ShowTimeLeftBox(text);
}

void FolderWindows::HideTimeLeftBox() {
    if (form_) form_->HideTimeLeftBox();
}

void FolderWindows::ShowBookFrame(int frame) {
    if (form_) form_->ShowBookFrame(frame);
}

void FolderWindows::PutOnClipboard(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is cleared before the new text is set.
    clipboard->clear();
    clipboard->setText(ShownTextToQString(text));
}

// The log viewer opens without setting the folder window aside.
void FolderWindows::ShowLogViewer(const std::vector<std::string>& rows) {
    ShowLogForm(state_, ui_, rows);
}

}  // namespace dorvane
