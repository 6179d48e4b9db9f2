/*
 * Runs the non-modal file selection window. ListWorkFolderFiles refills ListedFiles through the
 * archive lister, then shows either the rows or a "not found" line, with single or multiple
 * selection taken from Lists.SingleSelection. Each selection change retitles the window; in
 * single-selection mode the chosen archive is probed for how many files it holds. OK copies the
 * selection into SelectedFiles, hides the window and hands ListConfirmed to runAction_. Cancel
 * blanks both name arrays and hands over ListCancelled. The close box and Escape go through Cancel
 * unless Unload has set unloading_.
 */
#include "fileenc/forms/FileSelectionList.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <exception>

#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/forms/PBarControl.h"
#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "fileenc/ArchiveLister.h"
#include "fileenc/ArchiveProbe.h"
#include "fileenc/ListCaptions.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

// The code passed to SetFormTopmost: turned on in the constructor and off only when closeEvent
// accepts a close.
constexpr int FileSelectionListCode = 5;

}  // namespace

FileSelectionList::FileSelectionList(State& state, Ui& ui, ArchiveUi& hosts,
                                     std::function<void(FileSelectionAction action)> runAction,
                                     QWidget* parent)
    : FileListForm(state, ui, parent), hosts_(hosts), runAction_(std::move(runAction)) {
    setObjectName("FileSelectionList");
    // Non-modal: OK and Cancel pass control on through runAction_ rather than through an exec()
    // result.
    setModal(false);
    progressBar = new PBarControl(LookOf(state_), this);
    progressBar->setObjectName("progressBar");
    // The bar stays hidden until ShowListProgress sizes and places it.
    progressBar->hide();
    connect(selectAllButton, &QPushButton::clicked, this, &FileSelectionList::OnSelectAllClicked);
    connect(deselectAllButton, &QPushButton::clicked, this, &FileSelectionList::OnDeselectAllClicked);
    connect(systemFilesButton, &QPushButton::clicked, this, &FileSelectionList::OnSystemFilesClicked);
    connect(okButton, &QPushButton::clicked, this, &FileSelectionList::OnOkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &FileSelectionList::OnCancelClicked);
    connect(fileList, &QListWidget::itemSelectionChanged, this, &FileSelectionList::SelectItem);
    SetFormTopmost(FileSelectionListCode, Topmost::On);
}

void FileSelectionList::showEvent(QShowEvent* event) {
    // The folder line is refreshed on every show, so it reflects WorkFolder as it stands at that
    // moment.
    UpdateFolderLine();
    QDialog::showEvent(event);
}

void FileSelectionList::ListWorkFolderFiles() {
    // SingleSelection marks a decoding list: one archive is chosen at a time, while an encoding
    // list allows any number of files.
    const bool decoding = ListsOf(state_).SingleSelection;
    fileList->setSelectionMode(decoding ? QAbstractItemView::SingleSelection
                                        : QAbstractItemView::MultiSelection);
    fileList->clear();
    UpdateFolderLine();
    SetScanning(true);
    progressBar->hide();
    // Lets the cleared list and the scanning state paint before the listing blocks the event loop.
    ui_.LetEventsRun();
    // Qualified with the namespace because this member has the same name; an unqualified call
    // would recurse into this method.
    const ListOutcome outcome = dorvane::ListWorkFolderFiles(state_, ui_, hosts_);
    // Hiding comes first so the message stands alone. Unload then sets unloading_, so closeEvent
    // accepts the close instead of turning it into Cancel.
    if (outcome == ListOutcome::DriveNotReady) {
        hide();
        DialogOf(state_).WorkFolder.clear();
        ShowMessage(state_, ui_, "\n\nDRIVE NOT READY");
        Unload();
        return;
    }
    ShowListing();
    const int count = ListsOf(state_).ListedFileCount;
    if (count > 0) {
        setWindowTitle(WindowTitleText(CountText(count)));
        statusLabel->hide();
        fileList->show();
        okButton->show();
        // Select all and deselect all only mean something when more than one row can be selected.
        selectAllButton->setVisible(!decoding);
        deselectAllButton->setVisible(!decoding);
    } else {
        // With no files, the status line takes the place of the list, OK and the select buttons;
        // only Cancel and the system-files button are left to act on.
        setWindowTitle(WindowTitleText(""));
        statusLabel->setText(decoding ? "Encoded file(s) not found" : "File(s) not found");
        statusLabel->show();
        for (QWidget* hidden :
             {static_cast<QWidget*>(fileList), static_cast<QWidget*>(okButton),
              static_cast<QWidget*>(selectAllButton), static_cast<QWidget*>(deselectAllButton)})
            hidden->hide();
    }
    progressBar->hide();
    // Cancel takes focus only while it is shown, because HideListCommands can have hidden it.
    if (cancelButton->isVisible()) cancelButton->setFocus();
}

// Called by the archive host while a listing runs, to put the scanning text for the current entry
// count on the status line.
void FileSelectionList::ShowScanning(long entry) {
    statusLabel->setText(BytesToQString(ScanningText(entry)));
}

void FileSelectionList::DisplayCaption(int selected) {
    setWindowTitle(WindowTitleText(ListCaption(ListsOf(state_).ListedFileCount, selected)));
}

void FileSelectionList::SelectItem() {
    const std::vector<int> rows = SelectedRows();
    // In multiple-selection mode, or when nothing is selected, the title only counts the selected
    // rows.
    if (!ListsOf(state_).SingleSelection || rows.empty()) {
        DisplayCaption(static_cast<int>(rows.size()));
        return;
    }
    const int row = rows.front();
    // Rows are 1-based indexes into ListedFiles, so row 1 reads ListedFiles[1].
    const std::string& name = ListsOf(state_).ListedFiles[static_cast<std::size_t>(row)];
    // Stays 0 when the probe throws, so the title then reports an archive holding no files.
    long contains = 0;
    try {
        contains = ProbeArchiveFile(state_, JoinFolder(DialogOf(state_).WorkFolder, name)).FileCount;
    } catch (const RuntimeError&) {
        // Gone since the listing: it contains nothing that can be decoded.
    }
    setWindowTitle(WindowTitleText(DecodeListCaption(ListsOf(state_).ListedFileCount, name, contains)));
}

void FileSelectionList::OnSystemFilesClicked() {
    // While any row is selected the toggle is refused and focus moves to Cancel, because relisting
    // would drop the selection.
    if (!fileList->selectedItems().isEmpty()) {
        cancelButton->setFocus();
        return;
    }
    // The toggle flips the flag and relists, so a second click brings back the previous listing.
    ListsOf(state_).ShowSystemFiles = !ListsOf(state_).ShowSystemFiles;
    ListWorkFolderFiles();
    if (cancelButton->isVisible()) cancelButton->setFocus();
}

void FileSelectionList::OnOkClicked() {
    // TakeSelection fills SelectedFiles(1 .. SelectedFileCount) from the selected rows.
    cancelButton->setFocus();
    TakeSelection();
    if (ListsOf(state_).SelectedFileCount == 0) {
        // The list is disabled while the message is up, and reject checks cancelButton->isEnabled,
        // so neither the buttons nor Escape can act until the message closes.
        DisableFileSelectionList();
        ShowMessage(state_, ui_, "\n\nNO FILE SELECTED !");
        EnableFileSelectionList();
        return;
    }
    // The window hides before the driver runs, as the constructor's contract with runAction_
    // promises.
    hide();
    runAction_(FileSelectionAction::ListConfirmed);
}

void FileSelectionList::OnCancelClicked() {
    Lists& lists = ListsOf(state_);
    // Both name arrays are blanked over their full length, not only up to the old counts.
    lists.ListedFileCount = 0;
    std::fill(lists.ListedFiles.begin(), lists.ListedFiles.end(), std::string());
    std::fill(lists.SelectedFiles.begin(), lists.SelectedFiles.end(), std::string());
    fileList->clear();
    // Lets the cleared list repaint before the window hides.
    ui_.LetEventsRun();
    hide();
    runAction_(FileSelectionAction::ListCancelled);
}

void FileSelectionList::ShowListProgress() {
    Look& look = LookOf(state_);
    // The bar spans the window's full width; the width goes into Look.BarWidth before Initialize.
    look.BarWidth = static_cast<int>(PixelsToTwips(width()));
    look.BarSegmentHeight = 170;
    const long barHeight = 2L * 170;
    // Two segments of 170 twips make the bar 340 tall, with its bottom 380 twips above the
    // window's bottom. For a window 4000 twips high, the top is 4000 - 720 = 3280.
    PlaceTwips(progressBar, 0, PixelsToTwips(height()) - (barHeight + 380), look.BarWidth, barHeight);
    progressBar->Initialize();
    // Events run after Initialize and again after show, so the bar paints before the caller's work
    // takes over the thread.
    ui_.LetEventsRun();
    progressBar->show();
    ui_.LetEventsRun();
}

void FileSelectionList::HideListProgress() {
    progressBar->hide();
}

// All five buttons are hidden while a writer or the decoder works in the window.
void FileSelectionList::HideListCommands() {
    for (QPushButton* button :
         {selectAllButton, deselectAllButton, systemFilesButton, okButton, cancelButton})
        button->hide();
    ui_.LetEventsRun();
}

void FileSelectionList::ShowListCommands() {
    for (QPushButton* button :
         {selectAllButton, deselectAllButton, systemFilesButton, okButton, cancelButton})
        button->show();
    // In single-selection mode the select buttons are hidden again, just as ListWorkFolderFiles
    // leaves them.
    if (ListsOf(state_).SingleSelection) {
        selectAllButton->hide();
        deselectAllButton->hide();
    }
    ui_.LetEventsRun();
}

// Disables seven widgets, but the window itself stays enabled.
void FileSelectionList::DisableFileSelectionList() {
    for (QWidget* w : {static_cast<QWidget*>(captionLabel), static_cast<QWidget*>(fileList),
                       static_cast<QWidget*>(cancelButton), static_cast<QWidget*>(okButton),
                       static_cast<QWidget*>(selectAllButton), static_cast<QWidget*>(deselectAllButton),
                       static_cast<QWidget*>(systemFilesButton)})
        w->setEnabled(false);
}

void FileSelectionList::EnableFileSelectionList() {
    for (QWidget* w : {static_cast<QWidget*>(captionLabel), static_cast<QWidget*>(fileList),
                       static_cast<QWidget*>(cancelButton), static_cast<QWidget*>(okButton),
                       static_cast<QWidget*>(selectAllButton), static_cast<QWidget*>(deselectAllButton),
                       static_cast<QWidget*>(systemFilesButton)})
        w->setEnabled(true);
}

void FileSelectionList::Unload() {
    // The flag is never cleared, so every later close is accepted as well.
    unloading_ = true;
    close();
}

void FileSelectionList::closeEvent(QCloseEvent* event) {
    // A close is accepted without Cancel when Unload requested it or when the window is already
    // hidden.
    if (unloading_ || !isVisible()) {
        SetFormTopmost(FileSelectionListCode, Topmost::Off);
        event->accept();
        return;
    }
    // The close box goes back as Cancel does: a list closed otherwise would leave the request open.
    event->ignore();
    reject();
}

void FileSelectionList::reject() {
    // Not while a writer or the decoder works in it, nor while its message is up.
    if (!isEnabled() || !cancelButton->isVisible() || !cancelButton->isEnabled()) return;
    OnCancelClicked();
}

}  // namespace dorvane
