/*
 * Runs the modal wipe list. ShowFormWipe shows the dialog, lists WorkFolder with ScanStatus
 * writing progress onto the status line, then enters exec. OK leaves out shortcut files with a
 * notice, asks a destructive Yes or No question, records WipeDialogAnswer and closes. Cancel,
 * Escape and a drive that is not ready all record Cancelled. Every exit passes through done, which
 * turns the topmost state off.
 */
#include "fileenc/forms/FormWipe.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/VisibleName.h"
#include "core/forms/StandAbove.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "fileenc/ArchiveLister.h"
#include "fileenc/ListCaptions.h"

namespace dorvane {

namespace {

constexpr int WipeFormCode = 25;

// The wipe only scans folders: there is no list host to lock, hide or close.
class ScanStatus : public ArchiveUiWithoutHost {
  public:
    explicit ScanStatus(QLabel* label) : label_(label) {}
    // Any overwrite question during a scan is answered Cancel.
    OverwriteAnswer AskYesNoCancel(const std::string&, const std::string&) override {
        return OverwriteAnswer::Cancel;
    }
    void ShowScanning(long entry) override { label_->setText(BytesToQString(ScanningText(entry))); }

  private:
    QLabel* label_;
};

bool IsShortcut(const std::string& name) {
    // Only the last three characters are compared, in upper case, so "Notes.pif" matches. A name
    // of three characters or fewer never matches.
    if (name.size() <= 3) return false;
    const std::string last = UCase(name.substr(name.size() - 3));
    return last == "LNK" || last == "PIF";
}

}  // namespace

FormWipe::FormWipe(State& state, Ui& ui, QWidget* parent) : FileListForm(state, ui, parent) {
    setObjectName("FormWipe");
    setModal(true);
    StandAboveProgramWindows(this);
    connect(selectAllButton, &QPushButton::clicked, this, &FormWipe::OnSelectAllClicked);
    connect(deselectAllButton, &QPushButton::clicked, this, &FormWipe::OnDeselectAllClicked);
    connect(systemFilesButton, &QPushButton::clicked, this, &FormWipe::OnSystemFilesClicked);
    connect(okButton, &QPushButton::clicked, this, &FormWipe::OnOkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &FormWipe::OnCancelClicked);
    connect(fileList, &QListWidget::itemSelectionChanged, this, &FormWipe::SelectItem);
    UpdateFolderLine();
    SetFormTopmost(WipeFormCode, Topmost::On);
}

void FormWipe::DisplayFormWipe() {
    fileList->clear();
    SetScanning(true);
    ui_.LetEventsRun();
    ScanStatus status(statusLabel);
    // ScanStatus is a stack object that outlives the listing call, so the label stays valid for
    // every ShowScanning.
    if (ListFolderFiles(state_, ui_, status, FileEncryptionMode::Encode) == ListOutcome::DriveNotReady) {
        hide();
        DialogOf(state_).WorkFolder.clear();
        ShowMessage(state_, ui_, "\n\nDRIVE NOT READY");
        DialogOf(state_).WipeDialogAnswer = WipeListAnswer::Cancelled;
        // Closed once the modal loop runs.
        QTimer::singleShot(0, this, [this] { done(Rejected); });
        return;
    }
    ShowListing();
    const int count = ListsOf(state_).ListedFileCount;
    if (count > 0) {
        setWindowTitle(WindowTitleText(CountText(count)));
        for (QWidget* shown : {static_cast<QWidget*>(okButton), static_cast<QWidget*>(selectAllButton),
                               static_cast<QWidget*>(deselectAllButton)})
            shown->show();
    } else {
        setWindowTitle(WindowTitleText(""));
        statusLabel->setText("File(s) not found");
        statusLabel->show();
        for (QWidget* hidden :
             {static_cast<QWidget*>(fileList), static_cast<QWidget*>(okButton),
              static_cast<QWidget*>(selectAllButton), static_cast<QWidget*>(deselectAllButton)})
            hidden->hide();
    }
    if (cancelButton->isVisible()) cancelButton->setFocus();
}

void FormWipe::DisplayCaption(int selected) {
    setWindowTitle(WindowTitleText(WipeListCaption(ListsOf(state_).ListedFileCount, selected)));
}

void FormWipe::SelectItem() {
    DisplayCaption(static_cast<int>(SelectedRows().size()));
    ui_.LetEventsRun();
}

void FormWipe::OnSystemFilesClicked() {
    ListsOf(state_).ShowSystemFiles = !ListsOf(state_).ShowSystemFiles;
    DisplayFormWipe();
    if (cancelButton->isVisible()) cancelButton->setFocus();
}

void FormWipe::OnOkClicked() {
    Lists& lists = ListsOf(state_);
    lists.SelectedFileCount = 0;
    for (const int row : SelectedRows()) {
        // Rows past ListedFileCount are skipped.
        if (row > lists.ListedFileCount) continue;
        const std::string& name = lists.ListedFiles[static_cast<std::size_t>(row)];
        // The name is trimmed first, so trailing spaces do not hide the extension.
        if (IsShortcut(Trim(name))) {
            ui_.ShowInfoBox("Dorvane", "Sorry, I cannot erase  <" + NameInText(name) + "> !", true);
            continue;
        }
        // The count is incremented before the store, so the first kept name goes to
        // SelectedFiles[1].
        lists.SelectedFiles[static_cast<std::size_t>(++lists.SelectedFileCount)] = name;
    }
    if (lists.SelectedFileCount == 0) {
        // With nothing left to erase, the dialog beeps and stays open.
        ui_.Beep();
        return;
    }
    // The dialog is disabled while the question is up, so reject returns early and Escape does
    // nothing.
    DisableFormWipe();
    const Answer answer =
        ShowMessage(state_, ui_,
                    lists.SelectedFileCount == 1 ? "\n\nARE YOU SURE TO ERASE SELECTED FILE ?"
                                                 : "\n\nARE YOU SURE TO ERASE SELECTED FILES ?",
                    MessageKind::YesDestroys);
    EnableFormWipe();
    // Only Yes erases: No and a box closed otherwise both cancel.
    DialogOf(state_).WipeDialogAnswer =
        answer == Answer::Yes ? WipeListAnswer::Confirmed : WipeListAnswer::Cancelled;
    done(answer == Answer::Yes ? Accepted : Rejected);
}

void FormWipe::OnCancelClicked() {
    Lists& lists = ListsOf(state_);
    lists.ListedFileCount = 0;
    std::fill(lists.ListedFiles.begin(), lists.ListedFiles.end(), std::string());
    std::fill(lists.SelectedFiles.begin(), lists.SelectedFiles.end(), std::string());
    lists.SelectedFileCount = 0;
    fileList->clear();
    ui_.LetEventsRun();
    DialogOf(state_).WipeDialogAnswer = WipeListAnswer::Cancelled;
    done(Rejected);
}

void FormWipe::EnableFormWipe() {
    setEnabled(true);
}

void FormWipe::DisableFormWipe() {
    setEnabled(false);
}

void FormWipe::reject() {
    // Escape is ignored while the dialog is disabled.
    if (!isEnabled()) return;
    OnCancelClicked();
}

void FormWipe::done(int result) {
    // Every exit path (OK, Cancel, Escape and the drive-not-ready timer) goes through here.
    SetFormTopmost(WipeFormCode, Topmost::Off);
    QDialog::done(result);
}

void ShowFormWipe(State& state, Ui& ui) {
    // Cancelled is the default, so any exit that does not set an answer reads as a cancel.
    DialogOf(state).WipeDialogAnswer = WipeListAnswer::Cancelled;
    FormWipe form(state, ui);
    // The dialog is shown before listing so the scanning state is visible; exec then starts the
    // modal loop.
    form.show();
    form.DisplayFormWipe();
    form.exec();
}

}  // namespace dorvane
